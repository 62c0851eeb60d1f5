# Shell functions shared by the demo and the benchmark: split parameter
# cabinets written through pdfhost's JSON converter. Source it; $PDFHOST must
# name the pdfhost executable.

# split_params OUT.cab MODE OUTPUT_FOLDER [OUTPUT_SETTINGS_JSON [NAMING_JSON]]
#   MODE 0 equal pages, 1 bookmarks, 3 separators, 4 file size. Outputs are
#   not secured (a complete security cabinet granting everything). The
#   output-settings JSON members are placed in "OutputSettings" as given
#   (e.g. '"EqualPagesNumber": 10'); the naming members replace the base
#   name (default '"BaseFilename": "-part"').
split_params() {
    local out=$1 mode=$2 folder=$3 output=${4:-} naming=${5:-'"BaseFilename": "-part"'}
    local json="$out.json"
    cat >"$json" <<JSON
{
  "SplitMode": $mode,
  "Settings": {
    "SecuritySettings": {"CanExtractPages": true, "PasswordProtect": false, "CanCopy": true, "CanEdit": true,
                         "CanEditNotes": true, "CanPrint": true, "HiResPrinting": true, "CanFillForms": true,
                         "CanAssemble": true, "CanCreateTemplates": true, "AllowAll": false,
                         "UseDataSourceForOpenPassword": false, "UseDataSourceForPermissionsPassword": false,
                         "SearchForPassword": false, "ExtractPasswordFromPage": false, "UseFileMapping": false,
                         "FirstPageToSearch": 0, "LastPageToSearch": -1},
    "FilenameSettings": {"UseInputFolder": false, "OutPutFolder": "$folder/", "OverwriteExistingFiles": true,
                         "FileAutoPrefix": 1, ${naming}},
    "OutputSettings": {${output}}
  },
  "NumOutputFiles": 0
}
JSON
    "$PDFHOST" --cab-from-json "$json" "$out"
    rm -f "$json"
}
