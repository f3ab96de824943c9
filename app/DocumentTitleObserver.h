#pragma once
/// \file
/// kalvora::DocumentTitleObserver: keeps the main window's title in step
/// with the scene document: every step of the document (new, open, close,
/// save, each committed or transient change) calls the update it was given,
/// which sets the title with or without the unsaved mark.

#include "dbui/DocumentObserver.h"

#include <functional>
#include <utility>

namespace kalvora {

class DocumentTitleObserver : public dbui::DocumentObserver {
public:
    explicit DocumentTitleObserver(std::function<void()> update) : m_update(std::move(update)) {}

    void onDocumentCreated() override { m_update(); }
    void onDocumentClosed() override { m_update(); }
    void onDocumentSaved() override { m_update(); }
    void onDocumentModified(bool) override { m_update(); }

private:
    std::function<void()> m_update;
};

} // namespace kalvora
