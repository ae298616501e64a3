/* The numbers of the plug-in's resources and dialog items: the resource
   script gives them to the icon and the templates, the dialogs' code finds
   the items by them. Plain macros, since the resource compiler reads them too. */
#ifndef TOBRINEL_RESOURCE_NUMBERS_H
#define TOBRINEL_RESOURCE_NUMBERS_H

#define ToolIconResource 101
#define OptionsDialogTemplate 103
#define ProgressWindowTemplate 104

/* The Options dialog. */
#define CancelItem 1000
#define SplitItem 1001
#define WebSiteItem 1007
#define SetupPageSizesItem 1008
#define ReloadItem 1009
#define KeepBookmarksItem 1013

/* The progress window. */
#define PageCounterItem 1010
#define SizeLabelItem 1012

#endif
