// How much room a text takes on a page, known without a display: the layout breaks lines and
// fits columns by it, and the windows that lay out a document of their own ask it too.

#include "platform/report/pages.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Advance widths, in thousandths of the font size, of the printable ASCII characters (blank to
// "~") in the regular and bold faces of the font the pages are drawn in (DejaVu Sans): the
// layout knows without a display how much room a text takes. Other characters count as wide.
constexpr short kAdvance[2][95] = {
    {318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
     636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
     575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
     611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
     278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838},
    {348, 456,  521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415,  380, 365, 696, 696,  696,
     696, 696,  696, 696, 696, 696,  696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830,  683,
     683, 821,  837, 372, 372, 775,  637, 995, 837, 850, 733, 850, 770, 720,  682, 812, 774, 1103, 771,
     724, 725,  457, 365, 457, 838,  500, 500, 675, 716, 593, 716, 678, 435,  716, 712, 343, 343,  665,
     343, 1042, 712, 687, 716, 716,  493, 595, 478, 712, 652, 924, 645, 652,  582, 712, 365, 712,  838}};

}  // namespace

// The width of a text in mm at a size in points, with a little to spare for the drawing's
// rounding.
double textWidth(const QString& text, double points, bool bold)
{
    double em = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        em += u >= 32 && u < 127 ? kAdvance[bold ? 1 : 0][u - 32] : (bold ? 800 : 740);
    }
    return em / 1000.0 * points * 25.4 / 72.0 * 1.03;
}

// The lines a text takes in a box `width` mm wide when it is broken between words, as the
// drawing breaks it (a word longer than the box counts the lines it runs over).
int linesFor(const QString& text, double width, double points, bool bold)
{
    if (width <= 0)
        return 1;
    int lines = 0;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        int n = 1;
        double used = 0;
        const double blank = textWidth(QStringLiteral(" "), points, bold);
        for (const QString& word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double w = textWidth(word, points, bold);
            if (used > 0 && used + blank + w <= width) {
                used += blank + w;
                continue;
            }
            if (used > 0)
                ++n;
            n += static_cast<int>(std::ceil(w / width)) - 1;
            used = std::fmod(w, width);
            if (used == 0 && w > 0)
                used = width;
        }
        lines += n;
    }
    return std::max(lines, 1);
}

}  // namespace report
