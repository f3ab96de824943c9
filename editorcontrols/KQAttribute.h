#pragma once
/// \file
/// wxUtils::KQAttribute: what an attribute row of a KQAttributeControl reads
/// and writes. An implementation stands for one value that may be held by
/// several objects: it reports one value (and whether the objects differ),
/// its kind, its flags, and takes an edited value for all of them. Getters
/// may re-read the value before answering; every operation answers whether
/// it succeeded. Strings are wide, as the objects keep them.
///
/// The kinds (`KQAttributeDataType`) are those a row can show; a kind of
/// `TypeNone` shows its label only.

#include <string>
#include <vector>

namespace wxUtils {

enum KQAttributeDataType : int {
    TypeInteger = 0,
    TypeEnumeration = 1,
    TypeBoolean = 2,
    TypeFloat = 3,
    TypeString = 4,
    TypeNone = 5,
};

class KQAttribute {
public:
    virtual ~KQAttribute() = default;

    /// The row label.
    virtual bool getName(std::wstring& name) = 0;
    /// A `KQAttributeDataType`.
    virtual int getType() = 0;
    virtual bool isAnimated() = 0;
    virtual bool isConnected() = 0;
    /// The value changed since it was last read.
    virtual bool isDirty() = 0;
    virtual bool isEditable() = 0;
    /// The objects hold different values; the one reported is one of them.
    virtual bool hasMultipleValues() = 0;
    /// The value has a key at the current time (drawn in the keyed colour).
    virtual bool isKeyed() = 0;

    virtual bool getIntegerValue(int& value) = 0;
    virtual bool setIntegerValue(int value) = 0;
    /// The value and the label of its units (may be empty).
    virtual bool getFloatValue(float& value, std::wstring& units) = 0;
    virtual bool setFloatValue(float value) = 0;
    virtual bool getBooleanValue(bool& value) = 0;
    virtual bool setBooleanValue(bool value) = 0;
    virtual bool getStringValue(std::wstring& value) = 0;
    virtual bool setStringValue(const std::wstring& value) = 0;
    virtual bool getEnumerationIndex(int& index) = 0;
    virtual bool getEnumerationValue(std::wstring& value) = 0;
    /// Replaces the list's contents with the choices, in index order.
    virtual bool getEnumerationValues(std::vector<std::wstring>& values) = 0;
    virtual bool setEnumerationIndex(int& index) = 0;
    virtual bool setEnumerationValue(const std::wstring& value) = 0;
    /// The limits an edit is clamped to; a false flag means no limit.
    virtual bool getIntegerRange(int& minimum, int& maximum, bool& hasMinimum, bool& hasMaximum) = 0;
    virtual bool getFloatRange(float& minimum, float& maximum, bool& hasMinimum, bool& hasMaximum) = 0;
};

} // namespace wxUtils
