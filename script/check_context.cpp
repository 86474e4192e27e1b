/*
 * Gathers the engine's names into a CheckContext; the names are copied, but the registry is a
 * pointer that must outlive the context.
 */
#include "script/check_context.h"

namespace qv::script {

CheckContext MakeCheckContext(Engine& engine, bool asPlugin)
{
    CheckContext context;
    context.api = engine.apiName;
    context.registry = engine.registry;
    for (const Helper& h : engine.helpers)
        context.helpers.push_back(h.name);
    context.globals = engine.GlobalNames();
    context.members = engine.MemberNames();
    context.asPlugin = asPlugin;
    return context;
}

} // namespace qv::script
