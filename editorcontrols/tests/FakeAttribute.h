/*
 * Backs a list row with plain public fields, one for every kind of value, so that a test can set
 * up a state and inspect the result without a real object behind it. A test fills the fields
 * directly, hands the attribute to a group, and later reads the same fields to see what an edit
 * did. The value getters count a read, while the queries for name, type, flags, choices and ranges
 * count nothing. Each setter passes its change to one helper, which refuses it when the attribute
 * is not editable and otherwise applies and counts it.
 */
#pragma once
/// \file
/// An attribute row's data for the tests: one value of a kind with its
/// flags, counting reads and writes.

#include "editorcontrols/KQAttribute.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wxUtils::test {

struct FakeAttribute : KQAttribute {
    // The kind is just reported by getType. It does not limit the accessors: a float attribute
    // still accepts setIntegerValue, which changes the integer field and leaves the real one
    // alone.
    explicit FakeAttribute(int kind, std::wstring label = L"value") : type(kind), name(std::move(label)) {}

    bool getName(std::wstring& out) override { return out = name, true; }
    int getType() override { return type; }
    bool isAnimated() override { return animated; }
    bool isConnected() override { return connected; }
    bool isDirty() override { return dirty; }
    bool isEditable() override { return editable; }
    bool hasMultipleValues() override { return multiple; }
    bool isKeyed() override { return keyed; }
    bool getIntegerValue(int& value) override { return ++reads, value = integer, true; }
    bool setIntegerValue(int value) override { return write([&] { integer = value; }); }
    bool getFloatValue(float& value, std::wstring& unitsOut) override
    {
        ++reads;
        value = real;
        unitsOut = units;
        return true;
    }
    bool setFloatValue(float value) override { return write([&] { real = value; }); }
    bool getBooleanValue(bool& value) override { return ++reads, value = boolean, true; }
    bool setBooleanValue(bool value) override { return write([&] { boolean = value; }); }
    bool getStringValue(std::wstring& value) override { return ++reads, value = text, true; }
    bool setStringValue(const std::wstring& value) override { return write([&] { text = value; }); }
    bool getEnumerationIndex(int& index) override { return ++reads, index = choice, true; }
    bool getEnumerationValue(std::wstring& value) override
    {
        ++reads;
        // A choice outside the list, such as the initial 0 while there are no choices, reads as an
        // empty string. The call still succeeds and counts as a read.
        value = choice >= 0 && choice < static_cast<int>(choices.size()) ? choices[choice] : L"";
        return true;
    }
    bool getEnumerationValues(std::vector<std::wstring>& values) override { return values = choices, true; }
    // The index is stored without a check against the choices, and the reference parameter is not
    // written back.
    bool setEnumerationIndex(int& index) override { return write([&] { choice = index; }); }
    bool setEnumerationValue(const std::wstring& value) override
    {
        const auto found = std::find(choices.begin(), choices.end(), value);
        // Unknown text is refused before the helper runs, so neither the choice nor the write
        // count changes. With duplicate choices the first match is taken.
        if (found == choices.end())
            return false;
        return write([&] { choice = static_cast<int>(found - choices.begin()); });
    }
    bool getIntegerRange(int& minimum, int& maximum, bool& hasMinimum, bool& hasMaximum) override
    {
        minimum = intMinimum;
        maximum = intMaximum;
        // One flag switches both limits, so a range open at one end cannot be set up here. The
        // bounds are filled in even when they do not apply.
        hasMinimum = hasMaximum = limited;
        return true;
    }
    bool getFloatRange(float& minimum, float& maximum, bool& hasMinimum, bool& hasMaximum) override
    {
        // The float range shares the integer bounds, so its limits are whole numbers.
        minimum = static_cast<float>(intMinimum);
        maximum = static_cast<float>(intMaximum);
        hasMinimum = hasMaximum = limited;
        return true;
    }

    template <typename Change>
    bool write(Change change)
    {
        // The check comes before the change runs, so a refused write leaves both the value and the
        // counter as they were.
        if (!editable)
            return false;
        change();
        // An accepted write counts even if it stores the value that was already there, which lets
        // tests notice redundant writes.
        ++writes;
        return true;
    }

    int type;
    std::wstring name;
    int integer = 0;
    float real = 0.0f;
    bool boolean = false;
    std::wstring text;
    int choice = 0;
    std::vector<std::wstring> choices;
    std::wstring units;
    bool editable = true, multiple = false, dirty = false, animated = false, connected = false, keyed = false;
    bool limited = false;
    int intMinimum = 0, intMaximum = 0;
    int reads = 0, writes = 0;
};

} // namespace wxUtils::test
