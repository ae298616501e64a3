// Item numbers fixed by the dialog templates.
#pragma once

const int optionsDialogTemplate = 103;
const int progressWindowTemplate = 104;

const int cancelItem = 1000;
const int splitItem = 1001;
const int webSiteItem = 1007;
const int setupPageSizesItem = 1008;
const int reloadItem = 1009;
const int keepBookmarksItem = 1013;

// The test double fills the same two items in template 104: page number in 1010, size text in
// 1012.
const int pageCounterItem = 1010;
const int sizeLabelItem = 1012;

extern const char dialogTitle[];
