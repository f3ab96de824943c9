// VEK::ColourDBLoader: the older element-based colour-scheme file form.

#include "framework/colours/ColourDBLoader.h"

#include "database/xml/XMLElement.h"
#include "framework/colours/ColourDB.h"

namespace VEK {

using ColourManagerData::Colour;
using ColourManagerData::ColourScheme;
using ColourManagerData::DisplayItem;

namespace {

/// Appends one colour read from an old-form vector element.
void appendColour(ColourManagerData::ColourArray& colours, const db::VEKdb1BackwardsCompatibleLoader& loader,
                  const db::XMLElement& element)
{
    // Position carries the meaning here: in an item's array the colour at index n belongs to
    // scheme n, and in the custom colours it is slot n, so elements must be appended in file
    // order.
    Colour* colour = colours.add(true);
    if (!colour)
        return;
    const KQP::Vector3 value = loader.readVector3VEKdb1(&element);
    colour->red->setValue(value.x);
    colour->green->setValue(value.y);
    colour->blue->setValue(value.z);
}

} // namespace

ColourDBLoader::ColourDBLoader(db::InputStream& stream, int options, db::ReferenceResolver* resolver,
                               ColourManagerData::ColourDB& target)
    : VEKdb1BackwardsCompatibleLoader(stream, options, resolver), m_target(target)
{
}

// The node is made when the element opens, but its children have not been read yet, so it is hung
// on the element and filled in by handleElementExitVEKdb1.
void ColourDBLoader::handleElementEnterVEKdb1(db::XMLElement& element)
{
    db::Node* node = nullptr;
    if (element.is(L"colourscheme")) {
        node = ColourScheme::Def.makeNode(std::wstring(), nullptr, true);
        // Until the list accepts the node it belongs to this method; a refused node is deleted and
        // the pointer cleared, so that no element ends up pointing at freed memory.
        if (node && !m_target.colourSchemes->add(node)) {
            delete node;
            node = nullptr;
        }
    } else if (element.is(L"displayitem")) {
        node = DisplayItem::Def.makeNode(std::wstring(), nullptr, true);
        if (node && !m_target.displayItems->add(node)) {
            delete node;
            node = nullptr;
        }
    }
    if (node)
        element.setDBAttribute(node);
}

void ColourDBLoader::handleElementExitVEKdb1(db::XMLElement& element)
{
    if (element.is(L"colourscheme")) {
        // The cast gives null when no node was attached on entry, so a scheme the database refused
        // is passed over.
        if (auto* scheme = dynamic_cast<ColourScheme*>(element.getDBAttribute()))
            if (const db::XMLElement* name = element.findChild(L"name"))
                scheme->setName(readStringVEKdb1(name));
    } else if (element.is(L"displayitem")) {
        readDisplayItem(element);
    } else if (element.is(L"colourschemes")) {
        readColourSchemes(element);
    } else if (element.is(L"customcolours")) {
        readCustomColours(element);
    }
}

void ColourDBLoader::readDisplayItem(db::XMLElement& element)
{
    auto* item = dynamic_cast<DisplayItem*>(element.getDBAttribute());
    if (!item)
        return;
    if (const db::XMLElement* name = element.findChild(L"name")) {
        const std::wstring text = readStringVEKdb1(name);
        // The text goes into both the node name and displayName; the colour manager looks items up
        // by displayName and group, not by node name.
        item->setName(text);
        item->displayName->setValue(text);
    }
    if (const db::XMLElement* group = element.findChild(L"group"))
        item->group->setValue(readStringVEKdb1(group));
    if (const db::XMLElement* colour = element.findChild(L"defaultcolour")) {
        const KQP::Vector3 value = readVector3VEKdb1(colour);
        item->defaultColour->red->setValue(value.x);
        item->defaultColour->green->setValue(value.y);
        item->defaultColour->blue->setValue(value.z);
    }
    // A missing child leaves its attribute as the node was made. The colours are appended in
    // order, so three children fill the entries for schemes 0, 1 and 2.
    if (const db::XMLElement* colours = element.findChild(L"colours"))
        for (int i = 0; i < colours->getChildCount(); ++i)
            appendColour(*item->colours, *this, *colours->getChild(i));
}

void ColourDBLoader::readColourSchemes(db::XMLElement& element)
{
    // The number is stored as read, without a check against the schemes loaded so far.
    if (const db::XMLElement* active = element.findChild(L"activescheme"))
        m_target.activeScheme->setValue(readIntVEKdb1(active));
    if (const db::XMLElement* gamma = element.findChild(L"gammacorrection"))
        m_target.gammaCorrection->setValue(static_cast<float>(readDoubleVEKdb1(gamma)));
}

void ColourDBLoader::readCustomColours(db::XMLElement& element)
{
    for (int i = 0; i < element.getChildCount(); ++i)
        appendColour(*m_target.customColours, *this, *element.getChild(i));
}

} // namespace VEK
