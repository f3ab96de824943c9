/*
 * Passes a pointer from a drag source to a drop target through a locked, process-wide table. A
 * source enters itself there when constructed, `GetDataHere` writes out only the token and its id,
 * and `SetData` on the receiving object looks the id up again. The answer returns by the same
 * route: `OnData` reports it under the received id, and the source reads it after the drag. The
 * source must stay alive until then. The multiple target adds a layer that remembers which sub
 * object took the data.
 */
#include "widgets/dnd/KQUserDataObject.h"

#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include <unistd.h>

namespace wxUtils {

namespace {

/// The source objects of the drags this process has under way, by id.
struct DragRegistry {
    std::mutex mutex;
    std::map<std::uint64_t, KQUserDataObject*> sources;
    // Ids start at 1, so 0 is free to mean "not registered" and "nothing received".
    std::uint64_t nextId = 1;
};

DragRegistry& dragRegistry()
{
    static DragRegistry registry;
    return registry;
}

} // namespace

std::uint64_t KQUserDataObject::processToken()
{
    // The initializer runs once, so the sender and the receiver in one process compare the same
    // value.
    static const std::uint64_t token = [] {
        std::random_device source;
        const std::uint64_t random = (static_cast<std::uint64_t>(source()) << 32) ^ source();
        return random ^ static_cast<std::uint64_t>(getpid());
    }();
    return token;
}

KQUserDataObject::KQUserDataObject(const wxString& formatName, void* pointer)
    : m_format(formatName), m_pointer(pointer)
{
    // Without a pointer the object stays out of the table, and its zero id marks it as a receiver
    // in `SetData`.
    if (!pointer)
        return;
    DragRegistry& registry = dragRegistry();
    const std::lock_guard lock(registry.mutex);
    m_registeredId = registry.nextId++;
    registry.sources[m_registeredId] = this;
}

KQUserDataObject::~KQUserDataObject()
{
    if (!m_registeredId)
        return;
    DragRegistry& registry = dragRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.sources.erase(m_registeredId);
}

void* KQUserDataObject::getUserData(const wxString& id) const
{
    return id.empty() || checkUserDataId(id) ? m_pointer : nullptr;
}

bool KQUserDataObject::GetDataHere(const wxDataFormat&, void* buffer) const
{
    // An object built without a pointer writes id 0, which the table never holds, so `SetData`
    // refuses it.
    const Payload payload{processToken(), m_registeredId};
    std::memcpy(buffer, &payload, sizeof payload);
    return true;
}

bool KQUserDataObject::SetData(const wxDataFormat&, size_t length, const void* buffer)
{
    // A receiving object holds the pointer of the last data it took and
    // none after refused data: the toolkit may go on to the drop whatever
    // this answers (GTK does), and must then find no pointer.
    if (!m_registeredId) {
        m_pointer = nullptr;
        m_receivedId = 0;
    }
    // The length is checked before the copy, which reads a whole Payload: two 64-bit fields, 16
    // bytes.
    if (length != sizeof(Payload) || !buffer)
        return false;
    Payload payload;
    std::memcpy(&payload, buffer, sizeof payload);
    if (payload.processToken != processToken())
        return false;
    DragRegistry& registry = dragRegistry();
    // Held until the pointer has been read: the source's destructor takes the same lock, so the
    // source cannot go away in between.
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.sources.find(payload.id);
    if (found == registry.sources.end())
        return false;
    m_pointer = found->second->m_pointer;
    m_receivedId = payload.id;
    return true;
}

void KQUserDataObject::reportDropAnswer(wxDragResult answer) const
{
    if (!m_receivedId)
        return;
    DragRegistry& registry = dragRegistry();
    const std::lock_guard lock(registry.mutex);
    // Looked up afresh, since the source may have gone since `SetData`; the answer is then
    // dropped.
    const auto found = registry.sources.find(m_receivedId);
    if (found != registry.sources.end())
        found->second->m_dropAnswer = answer;
}

wxDragResult KQUserDataObject::confirmDropResult(wxDragResult toolkitResult) const
{
    // A reported wxDragNone is an answer too: it replaces a toolkit result of wxDragCopy.
    return m_dropAnswer.value_or(toolkitResult);
}

KQUserDataDropTarget::KQUserDataDropTarget(const wxString& formatName)
    : wxDropTarget(new KQUserDataObject(formatName, nullptr))
{
}

wxDragResult KQUserDataDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    // GTK's GetData answers true even when the data object refused the
    // bytes: the refusal shows as no pointer.
    if (!GetData())
        return wxDragNone;
    // The empty id skips the format check, so null here means that no data was accepted.
    void* pointer = userDataObject()->getUserData(wxString());
    const wxDragResult answer = pointer && onDropUserData(x, y, pointer) ? defaultResult : wxDragNone;
    // After refused data the received id is 0, and this does nothing.
    userDataObject()->reportDropAnswer(answer);
    return answer;
}

wxDataFormat KQMultipleDropTargetData::GetPreferredFormat(Direction direction) const
{
    return m_objects.size() == 1 ? m_objects.front()->GetPreferredFormat(direction) : wxDataFormat();
}

size_t KQMultipleDropTargetData::GetFormatCount(Direction) const
{
    size_t count = 0;
    for (const auto& object : m_objects)
        count += object->GetFormatCount(Get);
    return count;
}

void KQMultipleDropTargetData::GetAllFormats(wxDataFormat* formats, Direction) const
{
    for (const auto& object : m_objects) {
        object->GetAllFormats(formats, Get);
        // Steps past the formats just written: objects with 1 and 2 formats write at 0 and at 1.
        // The array must have room for `GetFormatCount` entries.
        formats += object->GetFormatCount(Get);
    }
}

bool KQMultipleDropTargetData::SetData(const wxDataFormat& format, size_t length, const void* buffer)
{
    // Cleared first, so that after a failure `OnData` finds no receiver left from an earlier drop.
    m_received = nullptr;
    for (const auto& object : m_objects) {
        if (!object->IsSupported(format, Set))
            continue;
        // The first object that supports the format decides; after its refusal no later one is
        // tried.
        if (!object->SetData(format, length, buffer))
            return false;
        m_received = object.get();
        return true;
    }
    return false;
}

KQMultipleDropTarget::KQMultipleDropTarget() : wxDropTarget(new KQMultipleDropTargetData) {}

void KQMultipleDropTarget::addDataObject(wxDataObject* object) { multipleData()->addDataObject(object); }

wxDragResult KQMultipleDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    // As above: refused data shows as no receiving sub object.
    if (!GetData() || !multipleData()->getReceived())
        return wxDragNone;
    wxDataObject* received = multipleData()->getReceived();
    const wxDragResult answer = onDropDataObject(x, y, received, defaultResult);
    // Only this type keeps a link to its source; other data objects have nobody to report to.
    if (const auto* object = dynamic_cast<const KQUserDataObject*>(received))
        object->reportDropAnswer(answer);
    return answer;
}

} // namespace wxUtils
