// Drag and drop: the record's identifier, the pointer data object, the
// drop targets' hand-over of the data, and a real drag from a second
// process refused by a drop target of this one.
#include "widgets/dnd/KQDnDData.h"
#include "widgets/dnd/KQUserDataObject.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

    // Refused data after taken data leaves no pointer behind.
    KQUserDataObject::Payload foreign;
    std::memcpy(&foreign, bytes.data(), sizeof foreign);
    foreign.processToken ^= 1;
    EXPECT_FALSE(target.SetData(target.GetPreferredFormat(), sizeof foreign, &foreign));
    EXPECT_EQ(target.getUserData(""), nullptr);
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

TEST(DragAndDropTest, TheSourceLearnsTheAnswerOfATargetOfThisProcess)
{
    // The toolkit reports the action agreed during the drag even when the
    // target refused the drop; the target's own answer wins.
    int object = 0;
    const KQUserDataObject source("kalvora/object", &object);
    EXPECT_EQ(source.confirmDropResult(wxDragCopy), wxDragCopy) << "no answer: the toolkit's";
    KQUserDataObject target("kalvora/object", nullptr);
    target.reportDropAnswer(wxDragMove); // took nothing yet: reaches nobody
    EXPECT_EQ(source.confirmDropResult(wxDragCopy), wxDragCopy);
    const std::vector<char> bytes = wireBytes(source);
    ASSERT_TRUE(target.SetData(target.GetPreferredFormat(), bytes.size(), bytes.data()));
    target.reportDropAnswer(wxDragNone);
    EXPECT_EQ(source.confirmDropResult(wxDragCopy), wxDragNone);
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

/// A program run beside the test, its standard output read line by line
/// while the toolkit of this process goes on handling its events.
class ChildProgram {
public:
    explicit ChildProgram(const std::vector<std::string>& arguments)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        m_output = ends[0];
        fcntl(m_output, F_SETFL, O_NONBLOCK);
    }
    ~ChildProgram()
    {
        if (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGTERM);
                waitpid(m_pid, &status, 0);
            }
        }
        if (m_output >= 0)
            close(m_output);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return m_pid > 0; }

    /// The next line of its output, waiting at most `milliseconds` while the
    /// toolkit handles its events; empty when none came.
    std::string nextLine(int milliseconds)
    {
        for (int waited = 0; waited <= milliseconds; waited += 10) {
            char c = 0;
            while (read(m_output, &c, 1) == 1) {
                if (c == '\n') {
                    std::string line;
                    line.swap(m_pending);
                    return line;
                }
                m_pending += c;
            }
            test::settleFor(10);
        }
        return std::string();
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_pending;
};

/// What reaches a drop target: its events and the answer to the drop.
struct DropCounts {
    int entered = 0;
    int dataArrived = 0;
    int taken = 0;
    wxDragResult answer = wxDragError;
};

/// Counts what reaches a drop target of class `Target`.
template <class Target>
class Counting : public Target {
public:
    template <class... Arguments>
    explicit Counting(DropCounts& counts, Arguments&&... arguments)
        : Target(std::forward<Arguments>(arguments)...), m_counts(counts)
    {
    }
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult defaultResult) override
    {
        ++m_counts.entered;
        return Target::OnEnter(x, y, defaultResult);
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override
    {
        ++m_counts.dataArrived;
        m_counts.answer = Target::OnData(x, y, defaultResult);
        return m_counts.answer;
    }

protected:
    DropCounts& m_counts;
};

class CountingUserDataTarget : public Counting<KQUserDataDropTarget> {
public:
    using Counting::Counting;
    bool onDropUserData(wxCoord, wxCoord, void*) override
    {
        ++m_counts.taken;
        return true;
    }
};

class CountingMultipleTarget : public Counting<KQMultipleDropTarget> {
public:
    using Counting::Counting;
    wxDragResult onDropDataObject(wxCoord, wxCoord, wxDataObject*, wxDragResult defaultResult) override
    {
        ++m_counts.taken;
        return defaultResult;
    }
};

/// Another program offers an object under the format this process's
/// targets accept, dragged onto them with real X input (XDND between the
/// two processes): the data crosses, and each target refuses it. (GTK goes
/// on to the drop even when the data object refused the bytes.)
TEST(DragAndDropGuiTest, DropFromASecondProcessOfferingTheFormatIsRefused)
{
    const wxString format = "kalvora/object";
    struct Case {
        const char* what;
        std::function<wxDropTarget*(DropCounts&)> make;
    };
    const Case cases[] = {
        {"one format", [&](DropCounts& counts) { return new CountingUserDataTarget(counts, format); }},
        {"several formats",
         [&](DropCounts& counts) {
             auto* target = new CountingMultipleTarget(counts);
             target->addDataObject(new KQUserDataObject("kalvora/other", nullptr));
             target->addDataObject(new KQUserDataObject(format, nullptr));
             return target;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropCounts counts;
        wxFrame frame(nullptr, wxID_ANY, "drop target", wxPoint(400, 100), wxSize(200, 200), wxBORDER_NONE);
        auto* panel = new wxPanel(&frame);
        panel->SetDropTarget(c.make(counts));
        frame.Show();
        test::settleFor(300);

        ChildProgram source({FOREIGN_DRAG_SOURCE, "100", "100", format.ToStdString()});
        ASSERT_TRUE(source.started());
        ASSERT_EQ(source.nextLine(10000), "ready");
        test::settleFor(500);

        test::UserInput input;
        wxUIActionSimulator& mouse = input.simulator();
        const wxPoint from(160, 160);
        const wxPoint to = test::screenPoint(*panel, wxPoint(100, 100));
        mouse.MouseMove(from);
        test::settleFor(200);
        mouse.MouseDown();
        test::settleFor(300);
        const int steps = 30;
        for (int i = 1; i <= steps; ++i) {
            mouse.MouseMove(from + (to - from) * i / steps);
            test::settleFor(40);
        }
        test::settleFor(300);
        EXPECT_GE(counts.entered, 1) << "the drag of the other process reached the target";
        mouse.MouseUp();
        const std::string result = source.nextLine(10000);
        test::settleFor(200);

        EXPECT_EQ(counts.dataArrived, 1) << "the other process's data crossed to this one";
        EXPECT_EQ(counts.answer, wxDragNone);
        EXPECT_EQ(counts.taken, 0) << "nothing is handed on";
        // What the other program's toolkit makes of the refusal is its own
        // (GTK reports the action last agreed on): here it only shows that
        // its drag ran to the drop.
        EXPECT_EQ(result.rfind("result ", 0), 0u) << "the other program's drag ended: " << result;
    }
}

} // namespace drag_and_drop_test
} // namespace wxUtils
