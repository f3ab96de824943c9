// wxUtils::KQMessageBox: the icon rule, the answers a sink may give and the
// restoring of the previous sink.

#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

namespace kq_message_box_test {

class FixedSink : public wxUtils::MessageBoxSink {
public:
    explicit FixedSink(int reply) : answer(reply) {}
    int show(const wxUtils::MessageBoxRequest& request) override
    {
        seen = request;
        return answer;
    }
    int answer;
    wxUtils::MessageBoxRequest seen;
};

TEST(KQMessageBoxTest, AddsTheIconTheStyleLacksAndNormalisesAnswers)
{
    const struct {
        long style;
        int reply;
        long shownStyle;
        int answer;
    } cases[] = {
        {0x4, 4, 0x804, 4},     // OK: information icon
        {0xA, 2, 0x40A, 2},     // Yes/No: question icon
        {0x41A, 8, 0x41A, 8},   // an icon already given stays
        {0x105, 16, 0x105, 16}, // warning icon, Cancel
        {0x4, 5100, 0x804, 16}, // anything else counts as Cancel
    };
    for (const auto& c : cases) {
        FixedSink sink(c.reply);
        wxUtils::ScopedMessageBoxSink scope(sink);
        EXPECT_EQ(wxUtils::KQMessageBox("text", "caption", c.style), c.answer) << c.style;
        EXPECT_EQ(sink.seen.style, c.shownStyle);
        EXPECT_EQ(sink.seen.text, "text");
        EXPECT_EQ(sink.seen.caption, "caption");
    }
}

TEST(KQMessageBoxTest, ScopedSinksNestAndRestore)
{
    FixedSink outer(2), inner(8);
    {
        wxUtils::ScopedMessageBoxSink outerScope(outer);
        {
            wxUtils::ScopedMessageBoxSink innerScope(inner);
            EXPECT_EQ(wxUtils::KQMessageBox("a", "", 0xA), 8);
        }
        EXPECT_EQ(wxUtils::KQMessageBox("b", "", 0xA), 2);
    }
    // Without a display the default sink answers as closing the box would.
    EXPECT_EQ(wxUtils::KQMessageBox("c", "", 0x1A), 16);
    EXPECT_EQ(wxUtils::KQMessageBox("d", "", 0xA), 8);
    EXPECT_EQ(wxUtils::KQMessageBox("e", "", 0x4), 4);
    EXPECT_EQ(outer.seen.text, "b");
    EXPECT_EQ(inner.seen.text, "a");
}

} // namespace kq_message_box_test
