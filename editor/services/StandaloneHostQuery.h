#pragma once

/** Whether the program runs inside the stand-alone application, asked by views that differ
    there. The application installs its answer before it builds its window; tests install
    their own. With nothing installed the answer is false (a plug-in host). */
namespace StandaloneHostQuery
{
using Query = bool (*)();

/** nullptr removes the installed query. [message thread] */
void install (Query query);

bool isStandaloneHost();
}
