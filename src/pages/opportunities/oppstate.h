#pragma once

#include <QString>

// The current opportunity's name and the opportunity list's row-follow flag (temporary home).
inline QString g_CurOppName;
inline int g_OppRowFollow = 0;
