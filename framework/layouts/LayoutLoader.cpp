// VEK::LayoutLoader: the older element form of layout files.

#include "framework/layouts/LayoutLoader.h"

#include "database/xml/XMLElement.h"
#include "framework/layouts/LayoutData.h"

namespace VEK {

namespace {

/// The Pane the element or its parent was linked to; null when none.
LayoutData::Pane* linkedPane(const db::Attribute* attribute)
{
    // A null attribute and one of another class both come out as null, so callers need a single
    // test. The const_cast is needed because callers add windows to the pane and set its members.
    return dynamic_cast<LayoutData::Pane*>(const_cast<db::Attribute*>(attribute));
}

} // namespace

LayoutLoader::LayoutLoader(db::InputStream& stream, LayoutData::LayoutDB& target)
    : VEKdb1BackwardsCompatibleLoader(stream, 0, nullptr), m_target(target)
{
}

void LayoutLoader::handleElementEnterVEKdb1(db::XMLElement& element)
{
    if (element.is(L"pane")) {
        // Linking the element to its new pane is what lets nested elements find that pane through
        // getParentDBAttribute.
        element.setDBAttribute(m_target.addPane(element.getAttributeAsString(L"name")));
    } else if (element.is(L"window")) {
        // A window outside a pane gets null here and is skipped. After addWindow succeeds, the new
        // window is the last in the list.
        if (LayoutData::Pane* pane = linkedPane(element.getParentDBAttribute());
            pane && pane->addWindow(element.getAttributeAsString(L"name")))
            element.setDBAttribute(pane->windows().back());
    }
}

void LayoutLoader::handleElementExitVEKdb1(db::XMLElement& element)
{
    // Texts are read on leaving the element, once its content is complete.
    if (element.is(L"auiperspectivestring"))
        m_target.auiPerspectiveString().setValue(readStringVEKdb1(&element));
    else if (element.is(L"locked"))
        m_target.locked().setValue(readBoolVEKdb1(&element));
    else if (element.is(L"activewindow"))
        if (LayoutData::Pane* pane = linkedPane(element.getParentDBAttribute()))
            pane->activeWindow().setValue(readIntVEKdb1(&element));
}

} // namespace VEK
