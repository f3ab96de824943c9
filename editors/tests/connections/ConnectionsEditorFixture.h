#pragma once
// The set-up both graph editors' tests share: the editor filling a frame of
// its own over the fixture's scene, its graph control, commands run as the
// context menu runs them, where a box stands, the graph as a paint draws it,
// and a mouse drag made of real input in small steps.
#include "core/objects/XSceneObject.h"
#include "editorcontrols/KQNetworkControl.h"
#include "editors/tests/EditorFixture.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/nodecanvas/GuiNode.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

namespace KQXUI::test {

template <class Editor, class Control>
class ConnectionsEditorFixture : public EditorFixture {
protected:
    ConnectionsEditorFixture(const char* title, wxSize size) : m_title(title), m_size(size) {}

    void SetUp() override
    {
        EditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, m_title, wxPoint(30, 30), m_size);
        editor = new Editor(scene());
        ASSERT_TRUE(editor->Create(scene(), frame, nullptr));
        control = editor->Control();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->GetSizer()->Add(editor, 1, wxEXPAND);
        frame->Layout();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxUtils::test::settleFor(0);
        EditorFixture::TearDown();
    }
    void runCommand(typename Control::Command command)
    {
        wxCommandEvent event(wxEVT_MENU, control->commandId(command));
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    /// Where the object's box stands in the graph; far off when it has none.
    KQutils::KQPoint2D at(const KQX::XObject& object) const
    {
        const wxUtils::GuiNode* node = control->FindObject(object.ObjectID());
        EXPECT_NE(node, nullptr) << KQutils::wstringToString(object.Name());
        return node ? control->getWorldPosition(node) : KQutils::KQPoint2D{-1e6f, -1e6f};
    }
    /// The picture a paint of the control's window makes, drawing only what
    /// is in view or everything.
    wxImage drawnGraph(bool onlyInView) const
    {
        control->SetDrawOnlyInView(onlyInView);
        wxBitmap bitmap(control->GetClientSize(), 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxUtils::KQNetworkControl::BackgroundColour));
            dc.Clear();
            static_cast<wxUtils::GuiNodeWindow&>(*control).doRender(dc);
        }
        control->SetDrawOnlyInView(true);
        return bitmap.ConvertToImage();
    }
    /// The pixels in which two pictures of one size differ.
    static int differingPixels(const wxImage& a, const wxImage& b)
    {
        int count = 0;
        const unsigned char* p = a.GetData();
        const unsigned char* q = b.GetData();
        for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i, p += 3, q += 3)
            count += p[0] != q[0] || p[1] != q[1] || p[2] != q[2] ? 1 : 0;
        return count;
    }
    /// Presses at `from`, moves to `to` in eight steps and releases there.
    static void dragAndDrop(const wxPoint& from, const wxPoint& to)
    {
        wxUIActionSimulator input;
        input.MouseMove(from);
        wxUtils::test::settleFor(100);
        input.MouseDown();
        wxUtils::test::settleFor(50);
        for (int step = 1; step <= 8; ++step) {
            input.MouseMove(from + (to - from) * step / 8);
            wxUtils::test::settleFor(30);
        }
        input.MouseUp();
        wxUtils::test::settleFor(300);
    }

    wxFrame* frame = nullptr;
    Editor* editor = nullptr;
    Control* control = nullptr;

private:
    const char* m_title;
    wxSize m_size;
};

} // namespace KQXUI::test
