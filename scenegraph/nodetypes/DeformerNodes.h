#pragma once
/// \file
/// Three deformers that map a list of positions to deformed positions, each
/// on its own, along one axis ("X", "Y" or "Z") and by one magnitude m:
/// - sg::SquashStretchNode scales along the axis by m and across it by
///   1 / sqrt(m), keeping the volume; for m <= 0 there is no finite cross
///   factor and the positions pass through unchanged;
/// - sg::TaperNode scales the two other coordinates by 1 + m a, a being
///   the coordinate along the axis;
/// - sg::TwistNode turns each position about the axis by m a radians (by
///   +m a about X and Z, by -m a about Y, in right-handed coordinates).
///
/// | index | name             | type          | default |
/// | 8     | "InputVertices"  | Vector3 array | empty |
/// | 9     | "OutputVertices" | Vector3 array | empty, computed |
/// | 10    | "Axis"           | enum          | "X" ("Y" 1, "Z" 2) |
/// | 11    | "Magnitude"      | float         | 0 |

#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <vector>

namespace sg {

struct DeformerAttributes {
    enum : unsigned { InputVertices = 8, OutputVertices, Axis, Magnitude };
    enum AxisValue : int { X = 0, Y = 1, Z = 2 };
    static constexpr const wchar_t* AxisItems[] = {L"X", L"Y", L"Z"};
    static constexpr OptionRow Rows[] = {enumOption(Axis, L"Axis", AxisItems), floatOption(Magnitude, L"Magnitude", 0)};
    static constexpr DependencyRow Affects[] = {affects(InputVertices, Magnitude, OutputVertices, OutputVertices)};
};

/// The definition shared by the three: the two position arrays, then the rows.
template <typename NodeClass>
class DeformerNodeDef : public NodeTypeDef<NodeClass, NodeDef> {
public:
    DeformerNodeDef()
    {
        this->addVector3Array(L"InputVertices", DeformerAttributes::InputVertices, 0, 0, KQP::Vector3(0, 0, 0));
        this->addVector3Array(L"OutputVertices", DeformerAttributes::OutputVertices, 0, 0, KQP::Vector3(0, 0, 0));
        declareOptions(*this, DeformerAttributes::Rows);
    }
};

/// The computation frame of the three: "OutputVertices" takes the length of
/// "InputVertices" and each position through deform().
class DeformerNode : public OptionNode<Node, DeformerAttributes> {
public:
    db::Vector3ArrayAttribute& getInputVertices() const { return *m_inputVertices; }
    db::Vector3ArrayAttribute& getOutputVertices() const { return *m_outputVertices; }

protected:
    DeformerNode(const std::wstring& name, NodeDef* def, bool loading);
    void compute(db::Attribute* attribute) override;
    /// Deforms `points` in place along `axis` by `magnitude`.
    virtual void deform(std::vector<KQP::Vector3>& points, int axis, float magnitude) const = 0;

private:
    db::Vector3ArrayAttribute* m_inputVertices;
    db::Vector3ArrayAttribute* m_outputVertices;
};

} // namespace sg

/// A deformer type `Class` whose deform() is written in DeformerNodes.cpp.
#define SG_DEFORMER_NODE_TYPE(Class)                                                                        \
    class Class;                                                                                            \
    class Class##Def : public DeformerNodeDef<Class> {};                                                    \
    class Class : public DeformerNode {                                                                     \
        SG_NODE_TYPE_IDENTITY(Class##Def)                                                                   \
        explicit Class(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false) \
            : DeformerNode(name, def ? def : &Def, loading)                                                 \
        {                                                                                                   \
        }                                                                                                   \
        bool sgPreAccept(SceneVisitor& visitor) override;                                                   \
        bool sgPostAccept(SceneVisitor& visitor) override;                                                  \
                                                                                                            \
    protected:                                                                                              \
        void deform(std::vector<KQP::Vector3>& points, int axis, float magnitude) const override;           \
                                                                                                            \
    private:                                                                                                \
        void destruct() override { this->~Class(); }                                                        \
    }

namespace sg {

SG_DEFORMER_NODE_TYPE(SquashStretchNode);
SG_DEFORMER_NODE_TYPE(TaperNode);
SG_DEFORMER_NODE_TYPE(TwistNode);

} // namespace sg
