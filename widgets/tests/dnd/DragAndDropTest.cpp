// Drag and drop: the record's identifier, the pointer data object, and the
// drop targets' hand-over of the data.
#include "widgets/dnd/KQDnDData.h"
#include "widgets/dnd/KQUserDataObject.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cstring>
#include <vector>

namespace wxUtils {
namespace drag_and_drop_test {

/// Collects the error lines of the toolkit's log.
class ErrorLines : public wxLog {
public:
    ErrorLines() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ErrorLines() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Error)
            lines.push_back(text);
    }

private:
    wxLog* m_previous;
};

TEST(DragAndDropTest, IdentifierIsKeptToThirtyTwoCharacters)
{
    ErrorLines errors;
    const wxString exact(L'x', 32), longer = wxString(L'y', 32) + "z";
    int object = 0;
    const KQDnDData whole(exact, &object, nullptr);
    EXPECT_TRUE(whole.compareIdentifier(exact));
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(whole.getData(), &object);

    const KQDnDData cut(longer, nullptr, nullptr);
    EXPECT_TRUE(cut.compareIdentifier(wxString(L'y', 32)));
    EXPECT_FALSE(cut.compareIdentifier(longer));
    EXPECT_EQ(errors.lines, (std::vector<wxString>{"KQDnDData: identifier string will be truncated!"}));
    EXPECT_FALSE(whole.compareIdentifier(wxString(L'X', 32))) << "case-sensitive";
}

/// The bytes the source of a drag puts on the wire.
std::vector<char> wireBytes(const KQUserDataObject& source)
{
    std::vector<char> bytes(source.GetDataSize(source.GetPreferredFormat()));
    EXPECT_TRUE(source.GetDataHere(source.GetPreferredFormat(), bytes.data()));
    return bytes;
}

TEST(DragAndDropTest, PointerTravelsAsAnIdOfThisProcess)
{
    int object = 0;
    const KQUserDataObject source("kalvora/object", &object);
    KQUserDataObject target("kalvora/object", nullptr);
    EXPECT_EQ(target.getUserData(""), nullptr);
    std::vector<char> bytes = wireBytes(source);
    EXPECT_EQ(bytes.size(), sizeof(KQUserDataObject::Payload));
    ASSERT_TRUE(target.SetData(target.GetPreferredFormat(), bytes.size(), bytes.data()));
    EXPECT_EQ(target.getUserData(""), &object);
    EXPECT_EQ(target.getUserData("kalvora/object"), &object);
    EXPECT_EQ(target.getUserData("other"), nullptr);
    EXPECT_TRUE(target.checkUserDataId("kalvora/object"));
}

TEST(DragAndDropTest, ForeignOrStaleDropsAreRefused)
{
    int object = 0;
    KQUserDataObject target("kalvora/object", nullptr);
    std::vector<char> stale;
    {
        const KQUserDataObject source("kalvora/object", &object);
        const std::vector<char> bytes = wireBytes(source);
        // What a second process offering the format sends: another token.
        KQUserDataObject::Payload foreign;
        std::memcpy(&foreign, bytes.data(), sizeof foreign);
        foreign.processToken ^= 1;
        EXPECT_FALSE(target.SetData(target.GetPreferredFormat(), sizeof foreign, &foreign));
        // An address of the right size, as a drag of pointers would carry.
        void* address = &object;
        EXPECT_FALSE(target.SetData(target.GetPreferredFormat(), sizeof address, &address));
        stale = bytes;
    }
    EXPECT_FALSE(target.SetData(target.GetPreferredFormat(), stale.size(), stale.data())) << "the drag is over";
    EXPECT_EQ(target.getUserData(""), nullptr);
}

TEST(DragAndDropTest, MultipleTargetHandsTheDataToTheFirstTakingSubObject)
{
    KQMultipleDropTargetData empty;
    EXPECT_EQ(empty.GetFormatCount(wxDataObject::Set), 0u);
    EXPECT_FALSE(empty.GetPreferredFormat(wxDataObject::Set).GetType() != wxDF_INVALID);

    int object = 0;
    const KQUserDataObject source("kalvora/object", &object);
    KQMultipleDropTargetData data;
    auto* first = new KQUserDataObject("kalvora/object", nullptr);
    auto* second = new KQUserDataObject("kalvora/object", nullptr);
    auto* other = new KQUserDataObject("kalvora/other", nullptr);
    data.addDataObject(other);
    data.addDataObject(first);
    data.addDataObject(second);
    EXPECT_EQ(data.GetFormatCount(wxDataObject::Set), 3u);
    wxDataFormat formats[3];
    data.GetAllFormats(formats, wxDataObject::Set);
    EXPECT_EQ(formats[0].GetId(), "kalvora/other");
    EXPECT_EQ(data.GetPreferredFormat(wxDataObject::Get).GetType(), wxDF_INVALID);

    const std::vector<char> bytes = wireBytes(source);
    ASSERT_TRUE(data.SetData(source.GetPreferredFormat(), bytes.size(), bytes.data()));
    EXPECT_EQ(data.getReceived(), first);
    EXPECT_EQ(first->getUserData(""), &object);
    EXPECT_EQ(second->getUserData(""), nullptr);
    EXPECT_FALSE(data.SetData(source.GetPreferredFormat(), 3, bytes.data()));
    EXPECT_EQ(data.getReceived(), nullptr);
}

} // namespace drag_and_drop_test
} // namespace wxUtils
