#pragma once
/// \file
/// dbui::DocumentObserver: hears the steps of a dbui::Document it was added
/// to (Document::observers). Every handler does nothing by default. The
/// document never deletes an observer; an observer removes itself before it
/// goes (the destructor is protected: nobody deletes one through this base).

namespace dbui {

class DocumentObserver {
public:
    DocumentObserver() = default;
    DocumentObserver(const DocumentObserver&) = default;
    DocumentObserver& operator=(const DocumentObserver&) = default;
    virtual ~DocumentObserver() = default;

    /// A new document was made or a file was opened.
    virtual void onDocumentCreated() {}
    /// The document is about to be closed (its database still holds it).
    virtual void onDocumentClosing() {}
    /// The document was closed: its database is empty.
    virtual void onDocumentClosed() {}
    /// The document was written to its file.
    virtual void onDocumentSaved() {}
    /// The database committed a change (`transient` for the reports of a
    /// transient change block).
    virtual void onDocumentModified(bool transient) { (void)transient; }
};

} // namespace dbui
