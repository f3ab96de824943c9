#pragma once
/// \file
/// The product identity that saved files carry and loads check: set once by
/// initLibrary, read by the savers and loaders.

#include <string>

namespace db {

/// Stores the product identifier and version (called by initLibrary).
void setProductIdentity(const std::wstring& productID, const std::wstring& productVersion);
/// A copy of the product identifier given to initLibrary (empty until then).
std::wstring getProductID();
/// A copy of the product version given to initLibrary (empty until then).
std::wstring getProductVersion();

} // namespace db
