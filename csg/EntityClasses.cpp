/*
 * Looks a class name up by exact, case-sensitive comparison and joins the same table into one
 * comma-separated line for messages.
 */
#include "EntityClasses.h"

#include <algorithm>

bool EntityClasses::IsKnown(std::string_view className) {
    return std::find(known.begin(), known.end(), className) != known.end();
}

std::string EntityClasses::KnownList() {
    std::string list;
    for (std::string_view name : known) {
        if (!list.empty()) {
            list += ", ";
        }
        list += name;
    }
    return list;
}
