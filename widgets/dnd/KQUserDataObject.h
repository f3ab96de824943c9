#pragma once
/// \file
/// Drag and drop of program objects between the library's windows.
///
/// wxUtils::KQUserDataObject carries one pointer under a named format. Any
/// X client can offer data under that format, so the pointer itself never
/// travels: the drag source registers it under a process-local id, and what
/// crosses the toolkit is this process's token and that id. A receiver
/// accepts only data carrying its own process's token and an id that is
/// registered at that moment (the source object lives for the whole drag);
/// anything else is refused, so a foreign drop cannot name an address.
///
/// The toolkit tells a drag source the action agreed while the pointer
/// moved, even when the target then refused the drop. Targets of this
/// process therefore report their final answer to the source object
/// (`reportDropAnswer`), and the source reads it with `confirmDropResult`.
///
/// wxUtils::KQUserDataDropTarget accepts one format and hands the pointer
/// to `onDropUserData`. wxUtils::KQMultipleDropTarget accepts the formats of
/// several data objects and hands over the one that received the data.

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wxUtils {

class KQUserDataObject : public wxDataObject {
public:
    /// What crosses the toolkit for one dragged pointer.
    struct Payload {
        std::uint64_t processToken;
        std::uint64_t id;
    };

    /// `pointer` (may be null for a receiving object) under the format named `formatName`.
    KQUserDataObject(const wxString& formatName, void* pointer);
    ~KQUserDataObject() override;
    KQUserDataObject(const KQUserDataObject&) = delete;
    KQUserDataObject& operator=(const KQUserDataObject&) = delete;

    /// The pointer when `id` is empty or names this format, else null.
    void* getUserData(const wxString& id) const;
    bool checkUserDataId(const wxString& id) const { return getId() == id; }
    wxString getId() const { return m_format.GetId(); }

    /// On a receiving object: tells the source object of the data taken
    /// last (when it still exists) what the drop target answered.
    void reportDropAnswer(wxDragResult answer) const;
    /// On a source object, after its drag: the answer a target of this
    /// process reported, else the toolkit's result.
    wxDragResult confirmDropResult(wxDragResult toolkitResult) const;

    /// This process's token (random, fixed for the process's life).
    static std::uint64_t processToken();

    wxDataFormat GetPreferredFormat(Direction = Get) const override { return m_format; }
    size_t GetFormatCount(Direction = Get) const override { return 1; }
    void GetAllFormats(wxDataFormat* formats, Direction = Get) const override { formats[0] = m_format; }
    size_t GetDataSize(const wxDataFormat&) const override { return sizeof(Payload); }
    /// Writes this process's token and the pointer's registered id.
    bool GetDataHere(const wxDataFormat&, void* buffer) const override;
    /// Takes the pointer registered under the id; false for data of another
    /// length, another process or an id not registered now, after which a
    /// receiving object holds no pointer.
    bool SetData(const wxDataFormat&, size_t length, const void* buffer) override;

private:
    wxDataFormat m_format;
    void* m_pointer;
    std::uint64_t m_registeredId = 0;
    /// The id of the data taken last (receiving objects).
    std::uint64_t m_receivedId = 0;
    std::optional<wxDragResult> m_dropAnswer;
};

class KQUserDataDropTarget : public wxDropTarget {
public:
    explicit KQUserDataDropTarget(const wxString& formatName);

    /// wxDragNone when the data cannot be read or was refused (no pointer;
    /// `onDropUserData` is not called), or `onDropUserData` declines.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    /// True when the pointer dropped at (x, y) was taken.
    virtual bool onDropUserData(wxCoord x, wxCoord y, void* pointer) = 0;

protected:
    KQUserDataObject* userDataObject() const { return static_cast<KQUserDataObject*>(GetDataObject()); }
};

/// Receives data for any of its sub objects (owned), in the order added.
class KQMultipleDropTargetData : public wxDataObject {
public:
    KQMultipleDropTargetData() = default;
    KQMultipleDropTargetData(const KQMultipleDropTargetData&) = delete;
    KQMultipleDropTargetData& operator=(const KQMultipleDropTargetData&) = delete;

    void addDataObject(wxDataObject* object) { m_objects.emplace_back(object); }
    /// The sub object that took the last data; null before.
    wxDataObject* getReceived() const { return m_received; }

    /// The only sub object's preferred format, else an invalid one.
    wxDataFormat GetPreferredFormat(Direction direction = Get) const override;
    size_t GetFormatCount(Direction direction = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction direction = Get) const override;
    size_t GetDataSize(const wxDataFormat&) const override { return 0; }
    bool GetDataHere(const wxDataFormat&, void*) const override { return false; }
    /// Passes the data to the first sub object that takes the format.
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

private:
    std::vector<std::unique_ptr<wxDataObject>> m_objects;
    wxDataObject* m_received = nullptr;
};

class KQMultipleDropTarget : public wxDropTarget {
public:
    KQMultipleDropTarget();

    /// Adds a format source; the target owns it.
    void addDataObject(wxDataObject* object);
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    /// The drop of the data `received` took, at (x, y).
    virtual wxDragResult onDropDataObject(wxCoord x, wxCoord y, wxDataObject* received,
                                          wxDragResult defaultResult) = 0;

protected:
    KQMultipleDropTargetData* multipleData() const { return static_cast<KQMultipleDropTargetData*>(GetDataObject()); }
};

} // namespace wxUtils
