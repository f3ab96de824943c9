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

#include <cstdint>

namespace db {

class Attribute;

void setUpdateFlags(int bits);

/// Which writes are computed results. An attribute carrying one of these
/// marks (bits of its public flag word) while its database runs an
/// evaluation pass (Database::EvaluationScope) is being brought up to date:
/// what is written then is a cache of its inputs, never captured for undo,
/// so the change gate before the write has nothing to do. With 0, the
/// default, every write passes the gate. Process-wide; set once when the
/// library loads.
void setComputingFlags(int bits);

/// Which bits of the public flag word hold a library's run-time state of
/// an attribute (dirty, being updated, removed, cleaned away) rather than
/// its data. They are saved with the flag word like every bit (the bytes
/// of documents stay as they are), but a record of an undo item that
/// brings an attribute back (undo, redo, cancel) does not restore them:
/// the attribute keeps those it was made with, and the library's hooks set
/// them as it comes back. Process-wide; set once when the library loads;
/// 0 at first.
void setStateFlags(int bits);
/// The bits set with setStateFlags.
int stateFlags();

/// A library that keeps part of an attribute's run-time state outside the
/// flag word marks such attributes with `bit` (of the public flag word) and
/// says how to compose their word as it is saved: `savedFlagsOf` answers the
/// word with that state written back and without the mark. The binary
/// saver writes this word (Attribute::getSavedFlags), so that documents and
/// undo records hold the same bytes wherever the state lives.
/// Process-wide; set once when the library loads; none at first.
using SavedFlagsOf = int (*)(const Attribute&);
void setFlagsKeptOutside(int bit, SavedFlagsOf savedFlagsOf);
/// The bit set with setFlagsKeptOutside: a loader never takes it from a
/// stream (only the library sets it, on objects it holds).
int flagsKeptOutside();
/// Where such a library keeps that state: one byte per attribute, at the
/// index the attribute keeps as its library slot (Attribute::getLibrarySlot).
/// A read of an attribute carrying the bit of setFlagsKeptOutside hands it
/// to its node only when its byte has one of `updateBits` (the library's
/// node does nothing for the others): the byte answers a read of a clean
/// value without a call. The library registers the array again whenever it
/// moves (it grows), before an attribute with a slot in the new array is
/// read; null goes back to none.
void setStatesKeptOutside(const std::uint8_t* states, std::uint8_t updateBits);

} // namespace db
