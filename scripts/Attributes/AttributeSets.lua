-- The attribute sets of transforms, joints and physics bodies: how the
-- Attributes pane groups their rows into sections, and how the Curves pane
-- groups their channels (it lists a set's animatable attributes as the
-- set's channels). Each function returns a list of sets; a set is
-- { label, { entry, ... } } and an entry is an attribute name, or
-- { attribute name, row label } for a label of its own. An attribute no set
-- names is not shown in the Attributes pane.
--
-- Installations and users add types or replace these functions by scripts
-- of their own in this folder; the scripts run in file-name order.

AttributeEditor = AttributeEditor or {}
AttributeEditor.AttributeSets = AttributeEditor.AttributeSets or {}

local sets = AttributeEditor.AttributeSets

-- The sets every transform has, first the channels an animator keys.
local function transformSets()
  return {
    { "Translation", { "TranslationX", "TranslationY", "TranslationZ" } },
    { "Rotation", { "RotationX", "RotationY", "RotationZ", "RotationEulerOrder", "RotationInterpolation" } },
    { "Scale", { "ScaleX", "ScaleY", "ScaleZ" } },
    { "Scale Pivot", {
        { "ScalePivotX", "Pivot X" }, { "ScalePivotY", "Pivot Y" }, { "ScalePivotZ", "Pivot Z" },
        { "ScalePivotTranslationX", "Pivot Translation X" },
        { "ScalePivotTranslationY", "Pivot Translation Y" },
        { "ScalePivotTranslationZ", "Pivot Translation Z" } } },
    { "Orientation", {
        "TransformDataSource",
        "PreTranslationX", "PreTranslationY", "PreTranslationZ",
        "PreRotationX", "PreRotationY", "PreRotationZ",
        "PostRotationX", "PostRotationY", "PostRotationZ" } },
    { "Display", {
        "Visible", "Colour", "ShowAxis", "ShowTrajectory", "ShowHierarchy",
        "ShowLocalBoundingBox", "ShowWorldBoundingBox", "SortTriangles" } },
  }
end

-- A list of sets followed by more sets.
local function joined(first, more)
  local all = {}
  for _, set in ipairs(first) do all[#all + 1] = set end
  for _, set in ipairs(more) do all[#all + 1] = set end
  return all
end

sets.Transform = transformSets

sets.Joint = function()
  return joined(transformSets(), {
    { "Joint", { "BoneRadius", "LocatorRadius", "BoneStyle", "LocatorStyle", "AxesStyle" } },
  })
end

-- The material of a body, as both kinds of body hold it.
local function materialSet(first)
  local names = { "Density", "Restitution", "StaticFriction", "DynamicFriction", "SkinWidth" }
  local entries = {}
  if first then entries[1] = first end
  for _, name in ipairs(names) do entries[#entries + 1] = name end
  return { "Physics Material", entries }
end

sets.PhysicsBody = function()
  return {
    { "Shape", { "Shape", "Width", "Height", "Length", "Radius", "Volume", "RadialSegments", "ArcSegments" } },
    materialSet(nil),
    { "Mass", { "Mass" } },
    { "Display", { "Visible", "Colour", "InheritColour", "InheritScale", "DisplayStyle", "HighlightStyle" } },
  }
end

sets.PhysicsMeshInstance = function()
  return {
    materialSet("MotionEnabled"),
    { "Display", { "Visible", "Colour" } },
  }
end
