// The plug-in module's own translation unit; its code comes from the folder libraries.
