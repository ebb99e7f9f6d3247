#pragma once
// The codex category tree held by the project.

namespace ks::core {

class Taxonomy
{
public:
    Taxonomy() = default;
};

} // namespace ks::core
