// A screen part's own container of bindings: its entities, presenters and use cases, over another container.
#pragma once

#include <memory>

#include "platform/objects/component.h"
#include "platform/objects/container.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"

namespace OrvLib::Extensions::Utility {

/// Keeps a container of its own over a parent's bindings; what it binds there lives as long as the component.
class Installer : public yk::Component {
public:
    yk::Container* Container() const { return _container.get(); }

protected:
    /// Makes the container over `parent` in place of any before, for the installer to bind into and then start.
    yk::Container& MakeContainer(yk::Container* parent) {
        _container = std::make_unique<yk::Container>(parent);
        return *_container;
    }
    /// The same over the services of the installer's scene, or the runtime's outside one.
    yk::Container& MakeSceneContainer() {
        yk::Scene* scene = Owner().GetScene();
        return MakeContainer(scene ? &scene->Services() : &yk::Runtime::Current().Services());
    }

private:
    std::unique_ptr<yk::Container> _container;
};

}  // namespace OrvLib::Extensions::Utility
