#pragma once

// ObjectFactory: the pool of scene objects.

class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;
    // Logs the factory's content.
    virtual void Dump() {}
};
