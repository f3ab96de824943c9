#pragma once
/// \file
/// The checks the typed value families run while they read their XML value
/// forms: required XML attributes, the "size" of a list and the "i" of a
/// sparse list element. Each check logs one error line naming the family
/// when it refuses, so a bad document fails its load with a reason.

#include "database/base/Forward.h"

namespace db {

/// Logs that the XML form of `family` cannot be read or written yet; false.
bool xmlValueFormUnavailable(const wchar_t* family, const wchar_t* operation);

} // namespace db

namespace db::typedxml {

/// The largest "size" a list element may claim beyond its child elements.
/// Elements without a child take the default, so the document's length does
/// not bound such a list: this limit keeps a hostile "size" from allocating
/// without bound. A size up to the number of children is always accepted
/// (the children are in the document).
constexpr int kMaxListSize = 1 << 22;

/// Logs "Missing XML attribute '<name>' in <family>::readValueXML()" and
/// answers false when `found` is false; answers true otherwise.
bool require(bool found, const wchar_t* name, const wchar_t* family);

/// Reads the required XML attribute "size" of a list element into `size`.
/// A missing or empty attribute, a negative size, or one above both
/// kMaxListSize and the number of children logs an error and answers false. With `childrenWithin` set, an element
/// with more children than `size` is refused too (each child is read into
/// the element at its position).
bool readListSize(const XMLElement& element, const wchar_t* family, bool childrenWithin, int& size);

/// Reads the required XML attribute "i" of a sparse list child into
/// `index`; a missing index or one outside [0, size) logs an error and
/// answers false.
bool readElementIndex(const XMLElement& child, int size, const wchar_t* family, int& index);

} // namespace db::typedxml
