// Table pointers the plug-in records at set-up.
