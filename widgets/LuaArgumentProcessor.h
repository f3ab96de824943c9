#pragma once
/// \file
/// wxUtils::LuaArgumentProcessor: how a program function bound into Lua takes
/// its arguments. The function declares required and optional arguments by
/// name, calls process with the call's state, then reads each argument by
/// name through a typed getter.
///
/// process accepts the arguments by position (required ones first, then the
/// optional ones, whatever order they were declared in) or, when table
/// arguments are allowed and the call passes exactly one table, as fields of
/// that table. A call that does not fit raises Lua's argument error with one
/// of the messages "Too few arguments", "Too many arguments" or "required
/// value(s) missing"; the error unwinds to the calling script, so process
/// comes back only on success.
///
/// A getter answers true and writes its result when the named argument is
/// present and of its type; otherwise it answers false and leaves the result
/// as it was, so the caller sets an optional argument's default first. The
/// processor holds every value it took (keeping it alive) until the next
/// process or reset, or its destruction. One processor serves one call.

#include "platform/luaplus/LuaObject.h"

#include <string>
#include <vector>

namespace wxUtils {

class LuaArgumentProcessor {
public:
    /// A name with static storage (a literal or a static constant): the
    /// processor keeps the pointer instead of copying the text, so that
    /// callers that declare fixed names on every call allocate nothing per
    /// name.
    struct StaticName {
        explicit constexpr StaticName(const wchar_t* staticText) : text(staticText) {}
        const wchar_t* text;
    };

    /// One declared argument.
    struct Argument {
        explicit Argument(std::wstring argumentName) : ownedName(std::move(argumentName)) {}
        explicit Argument(StaticName argumentName) : staticName(argumentName.text) {}
        /// Copies the name and the present flag, and the value only when the
        /// source's value is bound to a state.
        Argument(const Argument& other);
        Argument& operator=(const Argument& other);

        const wchar_t* name() const { return staticName ? staticName : ownedName.c_str(); }

        std::wstring ownedName;
        const wchar_t* staticName = nullptr;
        bool present = false;
        LuaPlus::LuaObject value;
    };

    /// `isObjectCall`: the call's stack holds the bound object below the
    /// arguments and one more value above them, neither an argument.
    /// `allowTableArguments`: one table argument is read as named fields.
    explicit LuaArgumentProcessor(bool isObjectCall = false, bool allowTableArguments = true);
    virtual ~LuaArgumentProcessor();
    LuaArgumentProcessor(const LuaArgumentProcessor&) = delete;
    LuaArgumentProcessor& operator=(const LuaArgumentProcessor&) = delete;

    /// Appends an argument (names are not checked for duplicates).
    void addRequiredArgument(std::wstring name);
    void addOptionalArgument(std::wstring name);
    /// As addOptionalArgument, keeping the pointer (see StaticName).
    void addOptionalArgument(StaticName name);
    /// Room for `count` optional arguments, so that declaring them allocates
    /// at most once.
    void reserveOptionalArguments(std::size_t count) { m_optional.reserve(count); }

    /// Checks the current call's arguments and takes their values; raises
    /// the argument error described above when they do not fit.
    bool process(LuaPlus::LuaState* state);
    /// The number of arguments the last process gave a value.
    int numArgs() const { return m_found; }
    /// Every argument absent, every value released, found count 0.
    void reset();

    /// The first declared argument of that name (required ones first): true
    /// with its value when present.
    bool getArgAsLuaObject(const wchar_t* name, LuaPlus::LuaObject& result) const;
    bool getArgAsString(const wchar_t* name, std::wstring& result) const;
    /// The pointer stays valid while the processor holds the value.
    bool getArgAsStringPtr(const wchar_t* name, const wchar_t*& result) const;
    /// An integral number, truncated toward zero to 32 bits.
    bool getArgAsInt(const wchar_t* name, int& result) const;
    /// Any number, truncated toward zero to 64 bits of which the low 32 are
    /// kept (-1 gives 4294967295).
    bool getArgAsUnsignedInt(const wchar_t* name, unsigned int& result) const;
    bool getArgAsDouble(const wchar_t* name, double& result) const;
    bool getArgAsFloat(const wchar_t* name, float& result) const;
    bool getArgAsBool(const wchar_t* name, bool& result) const;
    /// The int that getArgAsInt gives for the integral number `value`, for
    /// readers that take numbers straight off a stack.
    static int intOfIntegral(double value);

private:
    /// The first declared argument named `name`, or null.
    const Argument* find(const wchar_t* name) const;
    /// The named-table form; `table` is the single argument.
    bool processTable(LuaPlus::LuaState* state, const LuaPlus::LuaObject& table);
    /// The positional form over stack positions offset + 1 to offset + count.
    bool processPositions(LuaPlus::LuaState* state, int offset, int count);

    std::vector<Argument> m_required;
    std::vector<Argument> m_optional;
    int m_found = 0;
    bool m_isObjectCall;
    bool m_allowTableArguments;
};

} // namespace wxUtils
