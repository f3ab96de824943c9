// The log view's own 16 x 16 tool images (drawn for it, none of the
// framework's icons): the five levels, "Clear" and "Show Message Types".
#include "plugins/logsight/LogsightImages.h"

namespace logsight::images {

// The first string gives width, height, number of colours and characters per pixel. Three colour
// lines and 16 rows of 16 characters follow, 20 strings in all; an edit must keep the counts in
// step with the header.
const char* const Info_xpm[] = {
    "16 16 3 1",
    ". c None",
    "b c #2060C0",
    "w c #FFFFFF",
    "................",
    ".....bbbbbb.....",
    "....bbbbbbbb....",
    "...bbbbwwbbbb...",
    "..bbbbbwwbbbbb..",
    ".bbbbbbbbbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.",
    "..bbbbbwwbbbbb..",
    "...bbbbwwbbbb...",
    "....bbbbbbbb....",
    ".....bbbbbb.....",
    "................"
};

// The all-yellow row between the black bar and the black dot keeps the two apart as an exclamation
// mark. Only the base row reaches both edges of the image.
const char* const Warning_xpm[] = {
    "16 16 3 1",
    ". c None",
    "y c #F0C020",
    "k c #000000",
    "................",
    ".......yy.......",
    ".......yy.......",
    "......yyyy......",
    "......yyyy......",
    ".....yykkyy.....",
    ".....yykkyy.....",
    "....yyykkyyy....",
    "....yyykkyyy....",
    "...yyyykkyyyy...",
    "...yyyykkyyyy...",
    "..yyyyyyyyyyyy..",
    ".yyyyyykkyyyyyy.",
    ".yyyyyyyyyyyyyy.",
    "yyyyyyyyyyyyyyyy",
    "................"
};

// Has the same disc outline as Info_xpm, row for row, so the two differ only in colour and in the
// white figure. A change to one outline should be made in both.
const char* const Error_xpm[] = {
    "16 16 3 1",
    ". c None",
    "r c #C02020",
    "w c #FFFFFF",
    "................",
    ".....rrrrrr.....",
    "....rrrrrrrr....",
    "...rrrrrrrrrr...",
    "..rrwwrrrrwwrr..",
    ".rrrrwwrrwwrrrr.",
    ".rrrrrwwwwrrrrr.",
    ".rrrrrrwwrrrrrr.",
    ".rrrrrwwwwrrrrr.",
    ".rrrrwwrrwwrrrr.",
    ".rrrwwrrrrwwrrr.",
    "..rwwrrrrrrwrr..",
    "...rrrrrrrrrr...",
    "....rrrrrrrr....",
    ".....rrrrrr.....",
    "................"
};

// The body is eight pixels wide and has no middle column, so the dark line down it sits in the
// fifth. "None" between the legs lets the background show through.
const char* const Debug_xpm[] = {
    "16 16 3 1",
    ". c None",
    "g c #40A040",
    "d c #205020",
    "................",
    ".......dd.......",
    "......dddd......",
    "......dddd......",
    "......dddd......",
    ".....ggddgg.....",
    "..ddggggdgggdd..",
    "....ggggdggg....",
    "....ggggdggg....",
    "..ddggggdgggdd..",
    "....ggggdggg....",
    "....ggggdggg....",
    "..dd.gggdgg.dd..",
    "......ggdg......",
    "................",
    "................"
};

// The light pixels form a prompt sign and a cursor line on a dark plate. The plate fills rows 3 to
// 14 only, so it is wider than high.
const char* const StdOut_xpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #303030",
    "w c #E0E0E0",
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kkkkkkkkkkkkkk.",
    ".kkkkkkkkkkkkkk.",
    ".kkwkkkkkkkkkkk.",
    ".kkkwkkkkkkkkkk.",
    ".kkkkwkkkkkkkkk.",
    ".kkkwkkkkkkkkkk.",
    ".kkwkkkkkkkkkkk.",
    ".kkkkkkwwwwwkkk.",
    ".kkkkkkkkkkkkkk.",
    ".kkkkkkkkkkkkkk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................"
};

// Four colours here, so the header says 4 and there are 21 strings. The red stroke runs past the
// sheet's outline at both ends, which is why some border pixels are red.
const char* const Clear_xpm[] = {
    "16 16 4 1",
    ". c None",
    "p c #FFFFFF",
    "e c #606060",
    "r c #D03030",
    "................",
    "...eeeeeeeeee...",
    "...epppppppprr..",
    "...eppppppprr...",
    "...epppppprre...",
    "...eppppprrpe...",
    "...epppprrppe...",
    "...eppprrpppe...",
    "...epprrppppe...",
    "...eprrpppppe...",
    "...errppppppe...",
    "...rrpppppppe...",
    "..rrppppppppe...",
    ".rreppppppppe...",
    "...eeeeeeeeee...",
    "................"
};

// Mirrors the list's two columns: a narrow one with blue marks for the level and a wide one with
// grey strokes for the text, in three entries.
const char* const Types_xpm[] = {
    "16 16 4 1",
    ". c None",
    "w c #FFFFFF",
    "e c #505050",
    "b c #4080E0",
    "................",
    "................",
    ".eeeeeeeeeeeeee.",
    ".ewwwewwwwwwwwe.",
    ".ebbbeweeeeeewe.",
    ".ewwwewwwwwwwwe.",
    ".ewwwewwwwwwwwe.",
    ".ebbbeweeeeeewe.",
    ".ewwwewwwwwwwwe.",
    ".ewwwewwwwwwwwe.",
    ".ebbbeweeeeeewe.",
    ".ewwwewwwwwwwwe.",
    ".ewwwewwwwwwwwe.",
    ".eeeeeeeeeeeeee.",
    "................",
    "................"
};

} // namespace logsight::images
