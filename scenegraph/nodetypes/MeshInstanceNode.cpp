#include "scenegraph/nodetypes/MeshInstanceNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/changes/Database.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <memory>

namespace sg {

namespace {

/// Flag 8 of the compound members: a connection into them is read through
/// its source instead of copying the (possibly large) value.
constexpr int kByReference = DefinitionByReference;

/// Member `index` of `def`: an array (flags 0) of ElementDef compounds, each
/// with an empty name and `elementFlags`. The array owns its element
/// definition.
template <typename ElementDef>
void addCompoundArray(db::CompoundAttributeDef& def, const wchar_t* name, unsigned index, int elementFlags)
{
    auto element = std::make_unique<ElementDef>(std::wstring(), elementFlags);
    auto array =
        std::make_unique<db::TypedAttributeArrayDef<typename ElementDef::Value>>(name, element.get(), 0, 0, false);
    element.release();
    def.addAttributeDef(array.release(), index);
}

} // namespace

MeshInstanceNodeDef::MeshInstanceNodeDef()
{
    addCompound(new MeshAttributeDef(L"Mesh", kByReference), MeshInstanceNode::Mesh);
    addCompound(new MaterialAttributeDef(L"Material", kByReference), MeshInstanceNode::Material);
    addCompoundArray<MaterialGroupAttributeDef>(*this, L"MaterialGroups", MeshInstanceNode::MaterialGroups,
                                                kByReference);
    addCompoundArray<UvLookupAttributeDef>(*this, L"UvLookups", MeshInstanceNode::UvLookups, kByReference);
    declareOptions(*this, MeshInstanceAttributes::Rows);
}

MeshInstanceNode::MeshInstanceNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_mesh(typedChild<MeshAttribute>(*this, Mesh)),
      m_material(typedChild<MaterialAttribute>(*this, Material)),
      m_materialGroups(typedChild<MaterialGroupArray>(*this, MaterialGroups)),
      m_uvLookups(typedChild<UvLookupArray>(*this, UvLookups))
{
    // A node being read keeps the defaults under the values read, as the
    // file leaves out values equal to them.
    if (loading)
        return;
    ColourAttribute& normalColour = *option<NormalColour>();
    normalColour.m_red->setValue(kNormalGrey);
    normalColour.m_green->setValue(kNormalGrey);
    normalColour.m_blue->setValue(kNormalGrey);
}

bool MeshInstanceNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitMeshInstanceNode(this); }
bool MeshInstanceNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitMeshInstanceNode(this); }

void MeshInstanceNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    OptionNode::getAffectedAttributes(attribute, out);
    // A changed member of a compound is asked for through the compound, so
    // a new "Shader" arrives here as "Material" and a group's change as
    // "MaterialGroups".
    if (attribute == m_mesh)
        out.push_back(m_boundingBox);
    else if (attribute == m_material || attribute == m_materialGroups)
        out.push_back(m_colour->m_opacity);
}

void MeshInstanceNode::onAttributeValueChanged(db::Attribute* attribute)
{
    OptionNode::onAttributeValueChanged(attribute);
    const db::Database* database = getDatabase();
    if (attribute == m_materialGroups && database && !database->isClearing() && !database->hasFlag(SceneClearing))
        DirtyVisitor::dirtyAttribute(m_colour->m_opacity);
}

void MeshInstanceNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    if (attribute != m_colour->m_opacity)
        return;
    m_material->m_shader->getValue();
    for (unsigned i = 0; i < m_materialGroups->size(); ++i)
        if (MaterialGroupAttribute* group = m_materialGroups->getElement(i))
            group->m_material->m_shader->getValue();
}

void MeshInstanceNode::computeBoundingBox()
{
    if (!m_mesh->hasVertices())
        return;
    const std::vector<float>& positions =
        m_mesh->findVertexSet(MeshAttribute::PositionSlot, 0)->m_vertices->getValue();
    const std::size_t count = positions.size() / 3;
    if (count == 0)
        return;
    // Grown as a value and stored once: the same box as growing the
    // attribute point by point, without a recorded change per vertex.
    BoundingBox box = m_boundingBox->getValue();
    for (std::size_t k = 0; k < count; ++k)
        box.expand(KQP::Vector3(positions[3 * k], positions[3 * k + 1], positions[3 * k + 2]));
    m_boundingBox->setValue(box);
}

} // namespace sg
