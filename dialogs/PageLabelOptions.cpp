/*
 * Saves page-label options to a cabinet and loads them back. Two tables pair each key with the
 * member it stores, and both directions walk the same tables, so a row added there is saved and
 * loaded alike. The page areas follow as a count and numbered entries.
 */
#include "PageLabelOptions.h"

#include <algorithm>

#include "SettingsCabinet.h"
#include "host/ASExtra.h"

namespace {

const char kNumAreas[] = "NumAreas";
const char kAreaPrefix[] = "Area";

struct BoolKey {
    const char* key;
    bool CPageLabelOptions::*member;
};

const BoolKey kBoolKeys[] = {
    {"FindRegularNumbers", &CPageLabelOptions::m_bFindRegularNumbers},
    {"FindRoman", &CPageLabelOptions::m_bFindRoman},
    {"FindAlpha1", &CPageLabelOptions::m_bFindAlpha1},
    {"FindAlphaWithBrackets", &CPageLabelOptions::m_bFindAlphaWithBrackets},
    {"FindAlpha2", &CPageLabelOptions::m_bFindAlpha2},
    {"FindCustom", &CPageLabelOptions::m_bFindCustom},
    {"AppendToExisting", &CPageLabelOptions::m_bAppendToExisting},
    {"RemoveSpaces", &CPageLabelOptions::m_bRemoveSpaces},
};

struct TextKey {
    const char* key;
    CString CPageLabelOptions::*member;
};

const TextKey kTextKeys[] = {
    {"Suffix", &CPageLabelOptions::m_strSuffix},
    {"Prefix", &CPageLabelOptions::m_strPrefix},
    {"CustomPattern", &CPageLabelOptions::m_strCustomPattern},
};

}  // namespace

void CPageLabelOptions::SaveToCab(host::ASCab cab) const
{
    for (const BoolKey& entry : kBoolKeys)
        host::ASExtra::CabPutBool(cab, entry.key, this->*entry.member);
    for (const TextKey& entry : kTextKeys)
        PutCabText(entry.key, cab, this->*entry.member);
    host::ASExtra::CabPutInt(cab, kNumAreas, static_cast<int32_t>(m_arrAreas.GetSize()));
    // Keys count from 1, so m_arrAreas[0] goes to "Area1". Saving two areas over a cabinet that
    // held five leaves "Area3" to "Area5" behind, but the count of 2 keeps them from being loaded.
    for (INT_PTR i = 0; i < m_arrAreas.GetSize(); ++i)
        WriteRectToCab(NumberedKey(kAreaPrefix, static_cast<int>(i) + 1), cab, m_arrAreas[i]);
}

void CPageLabelOptions::LoadFromCab(host::ASCab cab)
{
    for (const BoolKey& entry : kBoolKeys)
        this->*entry.member = host::ASExtra::CabGetBool(cab, entry.key, false);
    for (const TextKey& entry : kTextKeys)
        this->*entry.member = GetCabString(entry.key, cab, "");
    m_arrAreas.RemoveAll();
    const int stored = host::ASExtra::CabGetInt(cab, kNumAreas, 0);
    // Bounds the loop by what is really there: a count of 1000000 with "Area3" as the highest key
    // gives 3. A zero or negative count loads none.
    const int last = std::min(stored, HighestNumberedKey(cab, kAreaPrefix, host::kCabCabinet));
    for (int i = 1; i <= last; ++i) {
        host::ASFixedRect area;
        if (ReadRectFromCab(NumberedKey(kAreaPrefix, i), cab, area))
            m_arrAreas.Add(area);
    }
}
