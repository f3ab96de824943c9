# The libFuzzer targets, sourced by fuzz-smoke.sh and fuzz-rate.sh: one row
# per target, "name  kept corpus  dictionary (- for none)", paths from the
# repository's root.
fuzz_targets=(
  "XMLLoaderFuzzer        database/tests/data/fuzz/xml           database/fuzz/xml.dict"
  "BinaryLoaderFuzzer     database/tests/data/fuzz/binary        -"
  "OldFormatLoaderFuzzer  database/tests/data/fuzz/old-format    database/fuzz/xml.dict"
  "UndoRecordFuzzer       database/tests/data/fuzz/undo-record   -"
  "SceneXMLFuzzer         scenegraph/tests/data/fuzz/xml         scenegraph/fuzz/scene.dict"
  "SceneBinaryFuzzer      scenegraph/tests/data/fuzz/binary      -"
  "MotionFilterTextFuzzer motionfilter/tests/data/fuzz/text      motionfilter/fuzz/text.dict"
  "LayoutFileFuzzer       framework/tests/data/fuzz/layout       framework/fuzz/layout.dict"
  "ColourSchemeFuzzer     framework/tests/data/fuzz/colour-scheme framework/fuzz/colour-scheme.dict"
  "ConfigurationFuzzer    framework/tests/data/fuzz/configuration framework/fuzz/configuration.dict"
  "ApiDescriptionFuzzer   framework/tests/data/fuzz/api-description -"
  "ZRFReadFuzzer          platform/zrf/tests/data/fuzz           -"
  "ZRFImportFuzzer        plugins/zrf/tests/data/fuzz            plugins/zrf/fuzz/zrf.dict"
)
