#pragma once
/// \file
/// wxUtils::swf::CommandInvoke: a call of a movie function, written as the
/// Flash player's external-interface XML, and the reading of the player's
/// XML answer into typed values.
///
/// Written form: <invoke name="NAME" returntype="xml">, then, with
/// arguments, <arguments>...</arguments> holding <number>%f</number> for a
/// float, <number>%i</number> for an int, <true/> or <false/>,
/// <string>TEXT</string> and <null/>, then </invoke>. Strings are written
/// with "&", "<", ">" and '"' as entities, and read back with those
/// entities decoded. Function names are [A-Za-z_][A-Za-z0-9_.]*: a call of
/// any other name writes nothing (an empty text), so no text from outside
/// can add elements or attributes to the call.
///
/// The answer is read as a sequence of values without white space between
/// elements: null, true, false, number (with "." a float, else an int),
/// string, property (its value) and array (the values of its properties in
/// order); any object fails; unknown elements are skipped.

#include "flash/SwfArgument.h"

#include <memory>
#include <vector>

namespace wxUtils::swf {

using Arguments = std::vector<Argument>;

class CommandInvoke {
public:
    explicit CommandInvoke(const wchar_t* functionName);

    void addNullArgument();
    void addIntArgument(int value);
    void addFloatArgument(float value);
    void addBoolArgument(bool value);
    void addStringArgument(const wxString& value);
    void addArgument(const Argument& argument);

    const wxString& getName() const { return m_name; }
    const Arguments& getArguments() const { return *m_arguments; }

    /// True for a name of [A-Za-z_][A-Za-z0-9_.]*.
    static bool isValidFunctionName(const wxString& name);
    /// The invoke XML; empty when the function name is not valid.
    wxString generateInvokationString() const;
    /// Appends the values of the answer `xml`; false at the first value it
    /// cannot read (the values before it stay appended).
    static bool parseInvokeResult(const wxString& xml, Arguments& out);

private:
    wxString m_name;
    /// Shared by copies, as the call's argument list is one list.
    std::shared_ptr<Arguments> m_arguments;
};

} // namespace wxUtils::swf
