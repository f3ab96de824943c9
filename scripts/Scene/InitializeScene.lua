-- Runs for every new scene, after its fixed objects (cameras, grid, scene
-- settings) were made: the place for what every new scene of this
-- installation holds.

app.log("New scene ready.")
