// A colour-scheme file of the older form, written before the script editor
// had display items, once stopped every start in an assertion dialog (and
// hung unattended runs): the program now starts with it, without a dialog,
// and the items it lacks take their defaults.
#include "app/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace old_scheme_program_test {

using kalvora::test::ProgramRun;

// Doubles of the older form: the bit pattern in hexadecimal, low half first.
constexpr const char* kOne = "000000003ff00000";
constexpr const char* kZero = "0000000000000000";

std::string vector(const char* tag, const char* x, const char* y, const char* z)
{
    return std::string("<") + tag + " x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/>";
}

/// Two schemes ("Old", "Older", the second active) and one display item:
/// none of the script editor's items.
std::string oldFormFile()
{
    return "<?xml version=\"1.0\"?>\n<colourdb master_version=\"1\" representation_version=\"1\" "
           "db_version=\"1\"><colourschemes><activescheme>1</activescheme>"
           "<colourscheme><name>Old</name></colourscheme><colourscheme><name>Older</name></colourscheme>"
           "</colourschemes><displayitems>"
           "<displayitem><name>Window Edges</name><group>Application</group>" +
           vector("defaultcolour", kOne, kZero, kZero) + "<colours>" + vector("c", kOne, kOne, kOne) +
           vector("c", kZero, kOne, kZero) + "</colours></displayitem></displayitems><customcolours>" +
           vector("c", kOne, kZero, kZero) + "</customcolours></colourdb>\n";
}

TEST(ProgramOldScheme, AnOldFormSchemeFileStartsTheProgramWithoutADialog)
{
    ProgramRun program("ProgramOldScheme.Starts", KALVORA_STAGE_DIR);
    program.writeFile("config/kalvora/ColourSchemeUser.xml", oldFormFile());
    program.writeFile("scripts/startup_exit.lua", "app.idleCallBack(function() app.log('TEST: up') app.exit() end)\n");
    // A dialog would keep the run from ending by itself.
    ASSERT_EQ(program.run({}, 90), 0) << program.logTail();
    EXPECT_GE(program.findLine("TEST: up"), 0);
    EXPECT_EQ(program.findLine("Message box"), -1) << program.logTail();
    EXPECT_EQ(program.findLine("(ERR)"), -1) << program.logTail();
}

} // namespace old_scheme_program_test
