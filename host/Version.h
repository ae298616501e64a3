// The version text of the report's title, the Options dialog's title and the About note.
#pragma once

#define TOBRINEL_VERSION "v1.02"
