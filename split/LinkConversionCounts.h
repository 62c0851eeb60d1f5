// CLinkConversionCounts: what CAcrobatDoc::ConvertLinksToNamedDestinations
// reports: "GoTo" links met, links given a named destination and links
// that already used one.
#pragma once

struct CLinkConversionCounts {
    int nGoToLinks = 0;
    int nConverted = 0;
    int nAlreadyNamed = 0;
};
