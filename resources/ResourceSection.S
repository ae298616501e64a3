/* The compiled resource script, in a section of its own that is not loaded
   into memory: the stand-in's LoadLibraryA reads it from the module's file,
   as Windows finds a DLL's resources in its ".rsrc" section. The name is the
   one viewer/winapi/Modules.cpp looks for; "R" keeps the section when the
   linker drops sections that nothing refers to. */
        .section .rsrc, "R", %progbits
        .p2align 2
        .incbin TOBRINEL_COMPILED_RESOURCES

        .section .note.GNU-stack, "", %progbits
