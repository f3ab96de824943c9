-- Runs once per start, after the plug-ins and the user's start-up scripts
-- and before the first scene is made: the place for settings every session
-- of this installation shares.

-- Creating joints is what a new session most often starts with: make it the
-- command the attribute editor shows.
app.select("CreateJoint")
app.log("Application initialised.")
