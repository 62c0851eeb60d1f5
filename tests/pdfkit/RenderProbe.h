// What the oracles see of drawn text: the word boxes pdftotext reports and
// the shape of the dark pixels of a pdftoppm render (where they sit and
// which way they run), both in the page as displayed (rotation applied,
// origin at the top-left corner of the crop box, y downwards, points).
#pragma once

#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace renderprobe {

struct WordBox {
    int pageNumber = 0;
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double CentreX() const { return (xMin + xMax) / 2; }
    double CentreY() const { return (yMin + yMax) / 2; }
};

inline std::vector<WordBox> PdfWordBoxes(const std::string& path)
{
    const std::string html =
        testsupport::RunCommand("pdftotext -bbox " + testsupport::ShellQuote(path) + " - 2>/dev/null");
    std::vector<WordBox> words;
    int page = 0;
    std::regex pageTag("<page ");
    std::regex wordTag("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    size_t start = 0;
    while (start < html.size()) {
        size_t end = html.find('\n', start);
        if (end == std::string::npos)
            end = html.size();
        const std::string line = html.substr(start, end - start);
        std::smatch match;
        if (std::regex_search(line, pageTag))
            ++page;
        else if (std::regex_search(line, match, wordTag))
            words.push_back({page, match[5], std::stod(match[1]), std::stod(match[2]), std::stod(match[3]),
                             std::stod(match[4])});
        start = end + 1;
    }
    return words;
}

// The origins of the characters of one page (x, y displayed, points) in the
// engine's reading order, with the character.
struct CharOrigin {
    std::string c;
    double x = 0;
    double y = 0;
};

inline std::vector<CharOrigin> PdfCharOrigins(const std::string& path, int pageNumber)
{
    const std::string xml = testsupport::RunCommand("mutool draw -F stext -o - " + testsupport::ShellQuote(path) + " " +
                                                    std::to_string(pageNumber) + " 2>/dev/null");
    std::vector<CharOrigin> chars;
    std::regex charTag("<char [^>]*x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"[^>]* c=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), charTag); it != std::sregex_iterator(); ++it)
        chars.push_back({(*it)[3], std::stod((*it)[1]), std::stod((*it)[2])});
    return chars;
}

// The dark pixels (below half grey) of one rendered page: their count,
// centre and the angle of their main axis, counter-clockwise on screen, in
// degrees (-90 .. 90).
struct DarkShape {
    long count = 0;
    double centreX = 0;
    double centreY = 0;
    double angle = 0;
};

inline DarkShape RenderDarkShape(const std::string& path, int pageNumber, const std::string& workFile)
{
    const int dpi = 36;
    testsupport::RunCommand("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(pageNumber) +
                            " -l " + std::to_string(pageNumber) + " -singlefile " + testsupport::ShellQuote(path) +
                            " " + testsupport::ShellQuote(workFile));
    const std::string pgm = testsupport::ReadFile(workFile + ".pgm");
    DarkShape shape;
    int width = 0, height = 0, maxValue = 0, offset = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &offset) != 3)
        return shape;
    const size_t data = static_cast<size_t>(offset) + 1;
    if (pgm.size() < data + static_cast<size_t>(width) * static_cast<size_t>(height))
        return shape;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char value = static_cast<unsigned char>(pgm[data + static_cast<size_t>(y) * width + x]);
            if (value >= 128)
                continue;
            ++shape.count;
            sx += x;
            sy += y;
            sxx += static_cast<double>(x) * x;
            syy += static_cast<double>(y) * y;
            sxy += static_cast<double>(x) * y;
        }
    }
    if (shape.count == 0)
        return shape;
    const double n = static_cast<double>(shape.count);
    const double mx = sx / n, my = sy / n;
    const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    const double scale = 72.0 / dpi;
    shape.centreX = (mx + 0.5) * scale;
    shape.centreY = (my + 0.5) * scale;
    // Image rows grow downwards: a line rising to the right has a negative
    // angle in image space.
    shape.angle = -0.5 * std::atan2(2 * cxy, cxx - cyy) * 180.0 / M_PI;
    return shape;
}

}  // namespace renderprobe
