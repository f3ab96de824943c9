#pragma once
/// \file
/// Lua snippets the program tests and the input benchmark send to a running
/// program: a tick counter that logs "TICK <n>" at every scene time change,
/// and 60 characters of ten joints each, which logs "JOINTS <count>".

namespace kalvora::test {

// The count is global: a handler added again for a new scene (File > New)
// goes on from the last number, so the numbers only grow.
inline constexpr const char* kCountTicks = R"(
tickCount = tickCount or 0
app.scene():addEventHandler('OnSceneTimeChanged', function()
  tickCount = tickCount + 1
  app.log('TICK ' .. tickCount)
end)
)";

// 60 characters: chains of ten joints, each made a character.
inline constexpr const char* kSixtyCharacters = R"(
local s = app.scene()
for c = 1, 60 do
  local joint = s:createObject('Joint'):setName('root' .. c)
  joint:setTranslation(s:vector((c % 10) - 5, 0, math.floor(c / 10) - 3))
  for j = 2, 10 do
    joint = joint:createObject('Joint'):setTranslation(s:vector(0, 0.15, 0))
  end
end
app.log('JOINTS ' .. #s:objectsByType('Joint'))
)";

} // namespace kalvora::test
