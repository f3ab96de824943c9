/*
 * Detaches the pointers around a subtree in two walks, which work together through the targets'
 * lists of dependent pointers. The first takes the pointers inside the subtree off those lists, so
 * the second, which nulls whatever is still listed, finds the ones from outside. With the walks
 * swapped, pointers between two attributes of the subtree would be nulled too and lose their
 * stored targets.
 */
#include "database/attributes/PreRemoveVisitor.h"

#include "database/base/Log.h"
#include "database/attributes/PointerAttribute.h"

#include <span>
#include <vector>

namespace db {

namespace {

/// Sets every pointer listed as dependent on a visited attribute to null.
class DependentPointerReleaser : public Visitor {
public:
    DependentPointerReleaser() : Visitor(VisitNodesAsAttributes) {}
    bool visitAttributeEnter(Attribute* a) override
    {
        // setValue changes the list being walked: walk a copy.
        const std::span<PointerAttribute* const> listed = a->getDependentPointers();
        const std::vector<PointerAttribute*> dependents(listed.begin(), listed.end());
        for (PointerAttribute* pointer : dependents) {
            if (!pointer) {
                // A null entry is logged and skipped, so the dependents after it are still
                // released.
                logError(L"Internal error resolving attribute pointers on remove");
                continue;
            }
            pointer->setValue(nullptr);
        }
        return true;
    }
};

} // namespace

bool PreRemoveVisitor::visitAttributeEnter(Attribute* a)
{
    if (PointerAttribute* pointer = a ? a->asPointer() : nullptr)
        pointer->leaveTargetList();
    return true;
}

void releasePointersForRemoval(Attribute& subtree, bool nullOutsidePointers)
{
    PreRemoveVisitor preRemove;
    subtree.accept(preRemove);
    if (!nullOutsidePointers)
        return;
    DependentPointerReleaser releaser;
    subtree.accept(releaser);
}

} // namespace db
