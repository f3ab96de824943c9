#pragma once
/// \file
/// The three group editors the program docks: collision, display and
/// selection groups. Each shows its kind's root group of the scene under its
/// kind's membership policy, one static policy object per editor class.
/// The program's window factory makes them by their `WindowName`.

#include "core/objects/XGroupPolicies.h"
#include "editors/groups/XObjectGroupEditor.h"

namespace KQXUI {

class XCollisionGroupEditor : public XObjectGroupEditor {
public:
    static KQX::XCollisionGroupPolicy GroupPolicy;
    static const wxString WindowName; ///< "XCollisionGroupEditor"
    explicit XCollisionGroupEditor(KQX::XScene& scene);

protected:
    void doReload() override;
};

class XDisplayGroupEditor : public XObjectGroupEditor {
public:
    static KQX::XDisplayGroupPolicy GroupPolicy;
    static const wxString WindowName; ///< "XDisplayGroupEditor"
    explicit XDisplayGroupEditor(KQX::XScene& scene);

protected:
    void doReload() override;
};

class XSelectionGroupEditor : public XObjectGroupEditor {
public:
    static KQX::XSelectionGroupPolicy GroupPolicy;
    static const wxString WindowName; ///< "XSelectionGroupEditor"
    explicit XSelectionGroupEditor(KQX::XScene& scene);

protected:
    void doReload() override;
};

} // namespace KQXUI
