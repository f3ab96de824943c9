/*
 * Builds the surroundings of the widget tests and drives them with real X input. The constructor
 * sets up the colour scheme, three nodes and a shown frame in that order, and the destructor takes
 * the frame down while the database still exists. The input helpers send their events and then
 * wait a moment, so a test can check the outcome on its next line. A modal dialog would block the
 * test that opens it, so its answer is prepared beforehand and given from a timer.
 */
#include "dbui/tests/widgets/WidgetFixture.h"

#include "database/attributes/PointerAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/Registry.h"
#include "framework/app/VEKglobals.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQButton.h"
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/windows/KQPanel.h"

#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cfloat>
#include <climits>

namespace dbui::test {

namespace {

// Each call builds a new set of definitions, so the Style member and the elements of Keys do not
// share one object.
db::test::TestCompoundDef* makeStyleDef()
{
    auto* colour = new db::test::TestCompoundDef(L"Colour");
    colour->addFloat(L"Red", 0, 0, 0, 1.0f, 0.0f, 1.0f);
    colour->addFloat(L"Green", 1, 0, 0, 1.0f, 0.0f, 1.0f);
    colour->addFloat(L"Blue", 2, 0, 0, 1.0f, 0.0f, 1.0f);
    colour->addFloat(L"Opacity", 3, 0, 0, 1.0f, 0.0f, 1.0f);
    auto* style = new db::test::TestCompoundDef(L"Style");
    style->addString(L"Label", 0, 0, 0, L"plain");
    style->addFloat(L"Weight", 1, 0, 0, 1.0f, 0.0f, 10.0f);
    style->addCompound(colour, 2);
    style->addQuaternion(L"Turn", 3, 0, 0, KQP::Quat());
    return style;
}

} // namespace

// Every test has its own fixture and so its own ThingDef, with a fresh type ID. The registration
// made here is taken back by the destructor; otherwise it would outlive the definition it refers
// to.
ThingDef::ThingDef() : TestNodeDef(db::Registry::getInstance().getNewTypeID(), L"Thing")
{
    addBool(L"Flag", 3, 0, 0, false);
    addEnum(L"Mode", 4, 0, {L"Walk", L"Run", L"Jump"}, 0, 0);
    // The tests for typed numbers rely on the upper bound of 100, to which a typed 500 is clamped.
    addFloat(L"Amount", 5, 0, 0, 0.0f, -1000.0f, 100.0f);
    addDouble(L"Precise", 6, 0, 0, 0.0, -DBL_MAX, DBL_MAX);
    addString(L"Script", 7, 0, LuaScriptUnits, L"");
    addVector3(L"Position", 8, 0, 0, KQP::Vector3(0, 0, 0));
    addMatrix34(L"Transform", 9, 0, 0, KQP::Matrix34(1));
    addAttributeDef(new db::PointerAttributeDef(L"Target", 0, 0), 10);
    addIntArray(L"Counts", 11, 0, 0, 0, -1000, 1000);
    addBoolArray(L"Flags", 12, 0, 0, false);
    addFloatArray(L"Amounts", 13, 0, 0, 0.0f, -FLT_MAX, FLT_MAX);
    addDoubleArray(L"Precises", 14, 0, 0, 0.0, -DBL_MAX, DBL_MAX);
    addStringArray(L"Names", 15, 0, 0, L"");
    addVector3Array(L"Positions", 16, 0, 0, KQP::Vector3(0, 0, 0));
    addMatrix34Array(L"Transforms", 17, 0, 0, KQP::Matrix34(1));
    addAttributeDef(new db::NodeContainerDef(L"Children", db::Node::Def, 0, 0), 18);
    addCompound(makeStyleDef(), 19);
    addAttributeDef(new db::AttributeArrayDef(L"Keys", makeStyleDef(), 0, 0, false), 20);
    addEnumArray(L"Modes", 21, 0, {L"Walk", L"Run"}, 0, 0);
    addQuaternion(L"Turn", 22, 0, 0, KQP::Quat());
    // With the whole int range allowed, a spinner step at the bound meets the limit of int itself,
    // where a plain addition would overflow.
    addInt(L"Tally", 23, 0, 0, 0, INT_MIN, INT_MAX);
    db::Registry::getInstance().registerNodeDef(*this, L"test", L"Thing");
}

ThingDef::~ThingDef() { db::Registry::getInstance().unregisterNodeDef(*this); }

// A press needs a later call for its release, or the X server goes on treating the key as held. If
// no display can be opened, nothing is sent and the caller is not told.
void sendKeySymbol(unsigned long keySymbol, bool press)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keySymbol), press ? True : False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    wxUtils::test::settleFor(60);
}

unsigned long leftControlSymbol() { return XK_Control_L; }
unsigned long rightControlSymbol() { return XK_Control_R; }

WidgetFixture::WidgetFixture() : database(dbDef)
{
    colours.init(); // the program's own scheme: its built-in defaults
    // The global now points at a member of this fixture, so the destructor has to reset it.
    VEK::gVEK.colourManager = &colours;
    a = addThing(L"A");
    b = addThing(L"B");
    c = addThing(L"C");
    database.clearUndoHistory();
    // The handler is bound once and runs whatever dialogAnswer holds at that time. The test for an
    // empty function matters because calling one throws.
    dialogTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (dialogAnswer)
            dialogAnswer();
    });
    frame = new wxFrame(nullptr, wxID_ANY, "attribute widgets", wxPoint(0, 0), wxSize(640, 1000));
    panel = new wxUtils::KQPanel(frame, wxID_ANY);
    column = new wxBoxSizer(wxVERTICAL);
    elsewhere = new wxUtils::KQSimpleTextCtrl(panel, wxID_ANY, "elsewhere");
    column->Add(elsewhere, 0, wxEXPAND | wxALL, 2);
    panel->SetSizer(column);
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    wxUtils::test::settleUntil([this] { return elsewhere->IsShownOnScreen(); });
    // Without a window manager nobody makes the frame the active window.
    gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
    wxUtils::test::settleFor(100);
}

WidgetFixture::~WidgetFixture()
{
    // Members are destroyed only after this body, so the database is still there for the widgets.
    // Plain delete acts at once, while Destroy() on a frame would put the deletion off.
    delete frame; // the widgets leave the database before it goes
    wxUtils::test::settleFor(20);
    VEK::gVEK.colourManager = nullptr;
}

db::Node* WidgetFixture::addThing(const std::wstring& name)
{
    db::Node* node = thingDef.makeNode(name, nullptr, false);
    database.nodes().add(node);
    return node;
}

db::Attribute& WidgetFixture::attr(db::Node& node, const std::wstring& name)
{
    // Throwing makes a misspelt name fail the test right here instead of through a null reference
    // later.
    db::Attribute* found = node.findAttribute(name);
    if (!found)
        throw std::runtime_error("no such attribute");
    return *found;
}

std::vector<db::Attribute*> WidgetFixture::attrs(const std::wstring& name, std::vector<db::Node*> nodes)
{
    // An empty list stands for all three nodes. The order is kept, and widget() takes the
    // definition from the first entry.
    if (nodes.empty())
        nodes = {a, b, c};
    std::vector<db::Attribute*> found;
    for (db::Node* node : nodes)
        found.push_back(&attr(*node, name));
    return found;
}

void WidgetFixture::place(wxWindow& window, int proportion)
{
    column->Add(&window, proportion, wxEXPAND | wxALL, 2);
    panel->Layout();
    // Clicks are computed from the window's size, so a window without a height yet would be
    // missed.
    wxUtils::test::settleUntil([&window] { return window.IsShownOnScreen() && window.GetSize().y > 0; });
    wxUtils::test::settleFor(100);
}

void WidgetFixture::click(const wxWindow& window, const wxPoint& point) { input.click(window, point); }

void WidgetFixture::clickCentre(const wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    click(window, wxPoint(size.x / 2, size.y / 2));
}

void WidgetFixture::rightClick(const wxWindow& window, const wxPoint& point)
{
    input.simulator().MouseMove(window.ClientToScreen(point));
    wxUtils::test::settleFor(100);
    input.simulator().MouseClick(wxMOUSE_BTN_RIGHT);
    wxUtils::test::settleFor(200);
}

void WidgetFixture::type(const wxString& text) { input.type(text); }

void WidgetFixture::pressKey(int keyCode)
{
    input.simulator().Char(keyCode);
    wxUtils::test::settleFor(100);
}

namespace {

// Searches depth first and returns the first popup that is shown. A hidden popup is not a match,
// but its children are still searched.
wxUtils::KQPopupMenu* findShownPopup(wxWindow& parent)
{
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* popup = dynamic_cast<wxUtils::KQPopupMenu*>(child); popup && popup->IsShown())
            return popup;
        if (wxUtils::KQPopupMenu* inner = findShownPopup(*child))
            return inner;
    }
    return nullptr;
}

} // namespace

std::vector<wxString> WidgetFixture::shownMenuTexts(wxWindow& owner) const
{
    std::vector<wxString> texts;
    if (wxUtils::KQPopupMenu* popup = findShownPopup(owner))
        for (wxUtils::KQMenuItem* item : popup->getMenu()->getMenuItems())
            texts.push_back(item->getText());
    return texts;
}

// A failed ASSERT leaves only this function; the calling test carries on unless it checks for the
// failure itself.
void WidgetFixture::chooseMenuItem(wxWindow& owner, const wxString& text)
{
    wxUtils::KQPopupMenu* popup = findShownPopup(owner);
    ASSERT_NE(popup, nullptr);
    wxUtils::KQMenuItem* item = popup->getMenu()->findItemByText(text, false);
    ASSERT_NE(item, nullptr);
    // The click lands in the middle of the item: a box at (0, 40) of size 100 by 20 gives the
    // point (50, 50).
    const wxRect box = item->getBBox();
    click(*popup, wxPoint(box.x + box.width / 2, box.y + box.height / 2));
}

// Call this before the action that opens the dialog. The timer looks for a shown dialog every 50
// ms and stops once it has found one.
void WidgetFixture::answerNextDialog(std::vector<std::pair<wxString, wxString>> texts, bool cancel)
{
    dialogAnswered = false;
    // The texts are captured by copy because the function has returned long before the timer calls
    // this.
    dialogAnswer = [this, texts, cancel] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxUtils::KQSimpleMultiOptionDialog*>(window);
            if (!dialog || !dialog->IsShown())
                continue;
            // Stopped before anything else, so that a further tick cannot answer the same dialog
            // twice.
            dialogTimer.Stop();
            dialogAnswered = true;
            for (const auto& [key, text] : texts)
                if (auto* field = dynamic_cast<wxUtils::KQSimpleTextCtrl*>(dialog->getControl(key)))
                    field->setText(text);
            // The texts are filled in even for a cancel, so a test can show that they are dropped.
            // Confirming goes through the OK button, so the dialog's own click handling runs.
            if (cancel)
                dialog->EndModal(wxID_CANCEL);
            else if (auto* ok = dynamic_cast<wxUtils::KQButton*>(dialog->FindWindow(wxID_OK)))
                ok->sendClickEvent();
            return;
        }
    };
    dialogTimer.Start(50);
}

void WidgetFixture::clickElsewhere() { clickCentre(*elsewhere); }

} // namespace dbui::test
