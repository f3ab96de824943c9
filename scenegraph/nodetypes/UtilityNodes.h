#pragma once
/// \file
/// The small nodes that wire values between other nodes' attributes: four
/// float formulas (product, sum, pass-through, three floats to a vector), a
/// sine-wave generator, two copy nodes that push a float or a matrix into
/// an attribute they point at, and "Not" and "Null", which have no
/// attributes of their own ("Not" inverts "BaseA" into "BaseB" through the
/// rule every node carries; "Null" is an empty node the core wraps).
///
/// Every float is unbounded (minus to plus the float maximum); a value out
/// of the float range is clipped by the output attribute itself. The copy
/// nodes' pointer outputs are brought up to date as soon as a dirty walk
/// ends (DefinitionUpdateImmediately), so a change of their input reaches
/// the target attribute without anyone reading the output.

#include "database/attributes/ChangeGate.h"
#include "database/attributes/TypedPointer.h"
#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

template <typename Options>
class FormulaNode;

/// "Product" = "A" x "B".
struct FloatProductAttributes {
    enum : unsigned { A = 8, B, Product };
    static constexpr unsigned Output = Product;
    static constexpr OptionRow Rows[] = {floatOption(A, L"A", 0), floatOption(B, L"B", 0),
                                         floatOption(Product, L"Product", 0)};
    static constexpr DependencyRow Affects[] = {affects(A, B, Product, Product)};
    static void evaluate(FormulaNode<FloatProductAttributes>& node);
};

/// "Sum" = "A" + "B".
struct FloatSumAttributes {
    enum : unsigned { A = 8, B, Sum };
    static constexpr unsigned Output = Sum;
    static constexpr OptionRow Rows[] = {floatOption(A, L"A", 0), floatOption(B, L"B", 0),
                                         floatOption(Sum, L"Sum", 0)};
    static constexpr DependencyRow Affects[] = {affects(A, B, Sum, Sum)};
    static void evaluate(FormulaNode<FloatSumAttributes>& node);
};

/// "Out" = "In".
struct FloatToFloatAttributes {
    enum : unsigned { In = 8, Out };
    static constexpr unsigned Output = Out;
    static constexpr OptionRow Rows[] = {floatOption(In, L"In", 0), floatOption(Out, L"Out", 0)};
    static constexpr DependencyRow Affects[] = {affects(In, Out)};
    static void evaluate(FormulaNode<FloatToFloatAttributes>& node);
};

/// "Vector" = ("X", "Y", "Z").
struct FloatToVectorAttributes {
    enum : unsigned { X = 8, Y, Z, Vector };
    static constexpr unsigned Output = Vector;
    static constexpr OptionRow Rows[] = {floatOption(X, L"X", 0), floatOption(Y, L"Y", 0), floatOption(Z, L"Z", 0),
                                         vector3Option(Vector, L"Vector")};
    static constexpr DependencyRow Affects[] = {affects(X, Z, Vector, Vector)};
    static void evaluate(FormulaNode<FloatToVectorAttributes>& node);
};

/// "Sine" = "Offset" + "Amplitude" x sin(2 pi x "Frequency" x "Time"); the
/// frequency is in cycles per unit of whatever drives "Time".
struct SineWaveAttributes {
    enum : unsigned { Amplitude = 8, Frequency, Offset, Time, Sine };
    static constexpr unsigned Output = Sine;
    static constexpr OptionRow Rows[] = {floatOption(Amplitude, L"Amplitude", 1),
                                         floatOption(Frequency, L"Frequency", 1), floatOption(Offset, L"Offset", 0),
                                         floatOption(Time, L"Time", 0), floatOption(Sine, L"Sine", 0)};
    static constexpr DependencyRow Affects[] = {affects(Amplitude, Time, Sine, Sine)};
    static void evaluate(FormulaNode<SineWaveAttributes>& node);
};

/// A node whose one output is its table's formula of its inputs.
template <typename Options>
class FormulaNode : public OptionNode<Node, Options> {
protected:
    FormulaNode(const std::wstring& name, NodeDef* def, bool loading) : OptionNode<Node, Options>(name, def, loading)
    {
    }
    /// The base's rule, then the formula when the output is asked for.
    void compute(db::Attribute* attribute) override
    {
        OptionNode<Node, Options>::compute(attribute);
        if (attribute == this->template option<Options::Output>())
            Options::evaluate(*this);
    }
};

/// "Input" pushed into the float attribute "Output" points at.
struct CopyFloatAttributes {
    enum : unsigned { Input = 8, Output };
    using Value = db::FloatAttribute;
    static constexpr const wchar_t* OutputName = L"Output";
    static constexpr OptionRow Rows[] = {floatOption(Input, L"Input", 0)};
    static constexpr DependencyRow Affects[] = {affects(Input, Output)};
};

/// "InputMatrix" pushed into the matrix attribute "OutputMatrix" points at.
struct CopyMatrixAttributes {
    enum : unsigned { InputMatrix = 8, OutputMatrix };
    static constexpr unsigned Input = InputMatrix;
    static constexpr unsigned Output = OutputMatrix;
    using Value = db::Matrix34Attribute;
    static constexpr const wchar_t* OutputName = L"OutputMatrix";
    static constexpr OptionRow Rows[] = {matrix34Option(InputMatrix, L"InputMatrix")};
    static constexpr DependencyRow Affects[] = {affects(InputMatrix, OutputMatrix)};
};

/// The definition of a copy node: its input row, then the pointer output,
/// brought up to date as soon as a dirty walk ends.
template <typename NodeClass, typename Options>
class ValueCopyNodeDef : public OptionNodeDef<NodeClass, NodeDef, Options> {
public:
    ValueCopyNodeDef()
    {
        this->template addPointer<typename Options::Value>(Options::OutputName, Options::Output,
                                                           DefinitionUpdateImmediately, 0);
    }
};

/// A node that copies its input into the attribute its pointer output
/// names, whenever the input changes; nothing while it points nowhere.
template <typename Options>
class ValueCopyNode : public OptionNode<Node, Options> {
public:
    db::Pointer<typename Options::Value>& getOutput() const { return *m_output; }

protected:
    ValueCopyNode(const std::wstring& name, NodeDef* def, bool loading)
        : OptionNode<Node, Options>(name, def, loading),
          m_output(dynamic_cast<db::Pointer<typename Options::Value>*>(this->getAttribute(Options::Output)))
    {
    }
    void compute(db::Attribute* attribute) override
    {
        OptionNode<Node, Options>::compute(attribute);
        if (attribute != m_output)
            return;
        if (typename Options::Value* target = (*m_output)()) {
            const db::changegate::ComputedResultWrite result;
            target->setValue(this->template option<Options::Input>()->getValue());
        }
    }

private:
    db::Pointer<typename Options::Value>* m_output;
};

} // namespace sg

/// A formula node type `Class` over the table `Options`; `visits` is
/// its own visitor entries or nothing (visited through the base entries).
#define SG_FORMULA_NODE_TYPE_WITH(Class, Options, visits)                                                   \
    class Class;                                                                                            \
    class Class##Def : public OptionNodeDef<Class, NodeDef, Options> {};                                    \
    class Class : public FormulaNode<Options> {                                                             \
        SG_NODE_TYPE_IDENTITY(Class##Def)                                                                   \
        explicit Class(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false) \
            : FormulaNode(name, def ? def : &Def, loading)                                                  \
        {                                                                                                   \
        }                                                                                                   \
        visits                                                                                              \
                                                                                                            \
    private:                                                                                                \
        void destruct() override { this->~Class(); }                                                        \
    }
#define SG_OWN_VISITS(Class)                                                                                \
    bool sgPreAccept(SceneVisitor& visitor) override { return visitor.preVisit##Class(this); }              \
    bool sgPostAccept(SceneVisitor& visitor) override { return visitor.postVisit##Class(this); }
#define SG_FORMULA_NODE_TYPE(Class, Options) SG_FORMULA_NODE_TYPE_WITH(Class, Options, )
#define SG_VISITED_FORMULA_NODE_TYPE(Class, Options) SG_FORMULA_NODE_TYPE_WITH(Class, Options, SG_OWN_VISITS(Class))

/// A copy node type `Class` over the table `Options`.
#define SG_COPY_NODE_TYPE(Class, Options)                                                                   \
    class Class;                                                                                            \
    class Class##Def : public ValueCopyNodeDef<Class, Options> {};                                               \
    class Class : public ValueCopyNode<Options> {                                                                \
        SG_NODE_TYPE_IDENTITY(Class##Def)                                                                   \
        explicit Class(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false) \
            : ValueCopyNode(name, def ? def : &Def, loading)                                                     \
        {                                                                                                   \
        }                                                                                                   \
                                                                                                            \
    private:                                                                                                \
        void destruct() override { this->~Class(); }                                                        \
    }

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

SG_VISITED_FORMULA_NODE_TYPE(FloatProductNode, FloatProductAttributes);
SG_VISITED_FORMULA_NODE_TYPE(FloatSumNode, FloatSumAttributes);
SG_FORMULA_NODE_TYPE(FloatToFloatNode, FloatToFloatAttributes);
SG_VISITED_FORMULA_NODE_TYPE(FloatToVectorNode, FloatToVectorAttributes);
SG_VISITED_FORMULA_NODE_TYPE(SineWaveNode, SineWaveAttributes);
SG_COPY_NODE_TYPE(CopyFloatNode, CopyFloatAttributes);
SG_COPY_NODE_TYPE(CopyMatrixNode, CopyMatrixAttributes);
/// "BaseB" = not "BaseA", by the rule every node carries.
SG_IDENTITY_NODE_TYPE(NotNode, Node);
/// An empty node of a type of its own.
SG_IDENTITY_NODE_TYPE(NullNode, Node);

} // namespace sg
