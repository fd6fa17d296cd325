#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Finds the editor's children the way a user sees them: by kind, name, text or control id. */
namespace ComponentSearch
{
/** Every descendant of the given type that satisfies the predicate, in child order, depth first. */
template <typename Type, typename Predicate>
std::vector<Type*> findAll (juce::Component& parent, Predicate&& predicate)
{
    std::vector<Type*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && predicate (*typed))
            found.push_back (typed);

        for (auto* below : findAll<Type> (*child, predicate))
            found.push_back (below);
    }

    return found;
}

/** The first match, or null. */
template <typename Type, typename Predicate>
Type* find (juce::Component& parent, Predicate&& predicate)
{
    const auto found = findAll<Type> (parent, std::forward<Predicate> (predicate));
    return found.empty() ? nullptr : found.front();
}

template <typename Type>
Type* find (juce::Component& parent)
{
    return find<Type> (parent, [] (const Type&) { return true; });
}

/** The index-th descendant of the type, in the order of findAll, or null. */
template <typename Type>
Type* nth (juce::Component& parent, size_t index)
{
    const auto found = findAll<Type> (parent, [] (const Type&) { return true; });
    return index < found.size() ? found[index] : nullptr;
}

/** A direct child of the type that satisfies the predicate. */
template <typename Type, typename Predicate>
Type* findChild (juce::Component& parent, Predicate&& predicate)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && predicate (*typed))
            return typed;

    return nullptr;
}

template <typename Type>
Type* findByText (juce::Component& parent, const juce::String& text)
{
    return find<Type> (parent, [&] (const Type& component) { return component.getText() == text; });
}

template <typename Type>
Type* findByName (juce::Component& parent, const juce::String& name)
{
    return find<Type> (parent, [&] (const Type& component) { return component.getName() == name; });
}
} // namespace ComponentSearch
