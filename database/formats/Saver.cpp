#include "database/formats/Saver.h"

#include "database/base/Log.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/streams/FileOutputStream.h"
#include "database/streams/OutputStream.h"

#include <algorithm>

namespace db {

Saver::Saver(OutputStream& stream, int options) : m_stream(stream), m_options(options) {}

Saver::~Saver() = default;

bool Saver::save(Attribute* attribute)
{
    if (!attribute) {
        logError(L"Saver::save() failed. Null attribute passed in");
        return false;
    }
    auto* file = dynamic_cast<FileOutputStream*>(&m_stream);
    if (!m_stream.isOK()) {
        // A file names itself and the system's reason (a read-only folder,
        // a missing one): that is what reaches the user.
        if (file)
            file->discard();
        else
            logError(L"File is not OK to write to");
        return false;
    }
    if (doSave(*attribute))
        return true;
    // A file that could not be written completely must not replace the
    // previous one: the output is abandoned, and a later close() fails.
    if (file)
        file->discard();
    return false;
}

void Saver::exclude(Attribute* attribute, bool excluded)
{
    auto it = std::find(m_excluded.begin(), m_excluded.end(), attribute);
    if (excluded && it == m_excluded.end())
        m_excluded.push_back(attribute);
    else if (!excluded && it != m_excluded.end())
        m_excluded.erase(it);
}

bool Saver::isExcluded(Attribute* attribute) const
{
    if (!attribute)
        return false;
    if (attribute->isReferenced() || std::find(m_excluded.begin(), m_excluded.end(), attribute) != m_excluded.end())
        return true;
    return m_excludeStrategy ? m_excludeStrategy(attribute) : false;
}

namespace {

/// Whether a dynamic member lies in `attribute` or in its composite members:
/// a dynamic member is not in any definition, so a composite holding one is
/// never what a load makes of its definition's defaults.
bool holdsDynamicMember(Attribute& attribute)
{
    CompositeAttribute* composite = attribute.asComposite();
    if (!composite || composite->isNodeContainer())
        return false;
    for (unsigned i = 0; i < composite->size(); ++i)
        if (Attribute* member = composite->getAttribute(i))
            if (member->isDynamic() || holdsDynamicMember(*member))
                return true;
    return false;
}

} // namespace

bool Saver::shouldWriteMember(CompositeAttribute& composite, Attribute& member) const
{
    const auto notDefault = [&] {
        return hasOption(SaverWriteDefaults) || !member.isDefaultValue() || holdsDynamicMember(member);
    };
    if (composite.isNode()) {
        if (isExcluded(&member))
            return false;
        return member.isDynamic() || notDefault();
    }
    if (composite.isNodeContainer())
        return !isExcluded(&member);
    if (composite.isCompound())
        return notDefault();
    return true;
}

} // namespace db
