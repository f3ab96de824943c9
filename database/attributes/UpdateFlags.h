#pragma once
/// \file
/// Which attributes a read hands to their node to be brought up to date.
///
/// Before an attribute's value is read, its node may compute it
/// (db::Node::updateValue). A library whose nodes bring only attributes it
/// has marked up to date names its marks here (bits of the attribute's
/// public flag word), so that reading a value that is up to date costs a
/// flag test instead of a call through the node. With 0, the default,
/// every read asks the node. Process-wide; set once when the library loads.

namespace db {

void setUpdateFlags(int bits);

} // namespace db
