// wxUtils::KQSimpleTextCtrlValidator: the whole-text rules and their
// messages, and the filter of typed characters (real X typing).
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_simple_text_ctrl_validator_test {

using V = KQSimpleTextCtrlValidator;

/// Records the tips instead of showing them.
class RecordingValidator : public KQSimpleTextCtrlValidator {
public:
    // The vector is held by reference, so it must be alive whenever a tip can be reported.
    RecordingValidator(long style, std::vector<wxString>& tips) : KQSimpleTextCtrlValidator(style), m_tips(tips) {}
    // Copies refer to the same vector as the original, so tips reported by a field's copy of the
    // validator reach the test.
    RecordingValidator(const RecordingValidator& other) : KQSimpleTextCtrlValidator(other), m_tips(other.m_tips) {}
    // A window keeps a clone of the validator it is given. Without this override the clone would
    // be a plain KQSimpleTextCtrlValidator and its tips would not be recorded.
    wxObject* Clone() const override { return new RecordingValidator(*this); }
    void ShowTipWindow(const wxString& text) override { m_tips.push_back(text); }

private:
    std::vector<wxString>& m_tips;
};

// Answers each message request at once with wxOK, so validation can run without a user to close a
// box. The texts add up until a test clears them, while style holds just the latest request's
// value.
class MessageRecorder : public MessageBoxSink {
public:
    int show(const MessageBoxRequest& request) override
    {
        messages.push_back(request.text);
        style = request.style;
        return wxOK;
    }
    std::vector<wxString> messages;
    long style = 0;
};

class KQSimpleTextCtrlValidatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "validator", wxPoint(90, 90), wxSize(400, 200));
        host = new wxWindow(frame, wxID_ANY);
    }
    void TearDown() override { frame->Destroy(); }
    // The field works with its own clone of the validator, so rules must be set before this call,
    // and tests reach the active validator through GetValidator. The caller's object may go out of
    // scope afterwards. The field belongs to host.
    KQSimpleTextCtrl* field(const wxValidator& validator)
    {
        auto* f = new KQSimpleTextCtrl(host, wxID_ANY, "", wxPoint(10, 40), wxSize(200, 22), 0, validator);
        f->SetSize(200, 22);
        return f;
    }
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
};

TEST_F(KQSimpleTextCtrlValidatorTest, WholeTextRulesAndTheirMessages)
{
    // Declared before the sink, so it is destroyed after it.
    MessageRecorder recorder;
    ScopedMessageBoxSink sink(recorder);
    struct Case {
        long style;
        std::vector<wxString> invalidStrings;
        wxString invalidCharacters;
        wxString text;
        bool valid;
        wxString message;
    };
    // The numeric rule looks at characters and does not parse a number: 1e-1 and even +- pass,
    // while the comma in 1,2 fails. Empty text passes the combined character rules, and is refused
    // where the empty string itself is on the exclude list. Case matters unless
    // KQFILTER_IGNORE_CASE is set, as the two DEFAULT rows show.
    const Case cases[] = {
        {V::KQFILTER_EXCLUDE_LIST | V::KQFILTER_IGNORE_CASE, {"Default"}, "", "DEFAULT", false, "'DEFAULT' is invalid"},
        {V::KQFILTER_EXCLUDE_LIST, {"Default"}, "", "DEFAULT", true, ""},
        {V::KQFILTER_EXCLUDE_LIST, {""}, "", "", false, "An empty string is invalid"},
        {V::KQFILTER_NUMERIC, {}, "", "1e-1", true, ""},
        {V::KQFILTER_NUMERIC, {}, "", "+-", true, ""},
        {V::KQFILTER_NUMERIC, {}, "", "1,2", false, "'1,2' should be numeric."},
        {V::KQFILTER_EXCLUDE_CHAR_LIST, {}, "/", "a/b", false, "'a/b' is invalid"},
        {V::KQFILTER_ASCII | V::KQFILTER_ALPHA | V::KQFILTER_NUMERIC | V::KQFILTER_INCLUDE_CHAR_LIST, {}, "", "",
         true, ""},
        // The user's text is an argument, never the format.
        {V::KQFILTER_ALPHA, {}, "", "%s%d%n", false, "'%s%d%n' should only contain alphabetic characters."},
    };
    for (const Case& c : cases) {
        V validator(c.style);
        validator.SetInvalidStrings(c.invalidStrings);
        validator.SetInvalidCharacters(c.invalidCharacters);
        KQSimpleTextCtrl* f = field(validator);
        f->setText(c.text);
        recorder.messages.clear();
        EXPECT_EQ(f->GetValidator()->Validate(host), c.valid) << c.text;
        // Invalid text must give exactly one message and valid text none, so a repeated report
        // fails as well.
        EXPECT_EQ(recorder.messages, c.valid ? std::vector<wxString>{} : std::vector<wxString>{c.message}) << c.text;
        f->Destroy();
    }
    // Holds the style of the last message shown, here from the final row, which is invalid.
    EXPECT_EQ(recorder.style, wxOK | wxICON_EXCLAMATION);

    V numeric(V::KQFILTER_NUMERIC);
    KQSimpleTextCtrl* disabled = field(numeric);
    disabled->setText("not a number");
    disabled->enable(false);
    recorder.messages.clear();
    // The letters would break the numeric rule, but a disabled field is accepted unchecked and
    // without a message.
    EXPECT_TRUE(disabled->GetValidator()->Validate(host));
    EXPECT_TRUE(recorder.messages.empty());

    wxString target = "from the caller";
    // Style 0 sets no filter. The validator keeps the address of target, so the string must
    // outlive the transfers: one copies it into the field, the other writes the edited text back.
    V transfer(0, &target);
    KQSimpleTextCtrl* bound = field(transfer);
    EXPECT_TRUE(bound->GetValidator()->TransferToWindow());
    EXPECT_EQ(bound->getText(), "from the caller");
    bound->setText("edited");
    EXPECT_TRUE(bound->GetValidator()->TransferFromWindow());
    EXPECT_EQ(target, "edited");
}

TEST_F(KQSimpleTextCtrlValidatorTest, TypedCharactersAreFilteredWithTips)
{
    std::vector<wxString> tips;
    RecordingValidator limited(V::KQFILTER_EXCLUDE_CHAR_LIST, tips);
    limited.SetInvalidCharacters("/");
    limited.SetTipWindowText("No slashes");
    limited.SetMaxLength(4);
    KQSimpleTextCtrl* f = field(limited);
    frame->Show();
    test::settleUntil([&] { return f->IsShownOnScreen(); });
    test::settleFor(200);
    test::UserInput input;
    input.click(*f, wxPoint(100, 10));

    // Traced: a is taken, the slash is refused with the first tip, b, c and d bring the length to
    // 4, and e is refused with the second. The rejected slash does not count towards the limit.
    input.type("a/bcde");
    EXPECT_EQ(f->getText(), "abcd");
    EXPECT_EQ(tips, (std::vector<wxString>{"No slashes", "Maximum length is 4 characters"}));
    input.simulator().Char(WXK_BACK); // editing keys still arrive at the limit
    test::settleFor(100);
    EXPECT_EQ(f->getText(), "abc");
}

} // namespace kq_simple_text_ctrl_validator_test
} // namespace wxUtils
