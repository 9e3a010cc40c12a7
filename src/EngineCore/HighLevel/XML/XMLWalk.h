#pragma once

// Depth-first walk over a subtree with an explicit stack. Enter returns
// kXMLWalkSkip (do not descend), kXMLWalkDescend or kXMLWalkStop; Leave runs
// after the children of every node that was descended into. False when the
// stack could not grow (logged) or the walk was stopped.

#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

enum XMLWalkAction { kXMLWalkSkip = 0, kXMLWalkDescend = 1, kXMLWalkStop = 2 };

struct XMLWalkFrame {
    const XMLNode* node;
    u32 next;
};

template <typename Enter, typename Leave>
bool XMLWalk(const XMLNode* root, Enter&& enter, Leave&& leave) {
    if (root == nullptr) {
        return true;
    }
    const int first = enter(root, 0u);
    if (first == kXMLWalkStop) {
        return false;
    }
    if (first == kXMLWalkSkip) {
        return true;
    }
    Array<XMLWalkFrame, kMemoryTagXML> stack;
    if (stack.Add(XMLWalkFrame{root, 0}) < 0) {
        Log::Error(0, "XML: out of memory while walking a tree");
        return false;
    }
    while (stack.GetCount() > 0) {
        const u32 top = stack.GetCount() - 1;
        XMLWalkFrame& frame = stack[top];
        const XMLNode* node = frame.node;
        if (frame.next >= node->GetChildCount()) {
            stack.RemoveAt(top);
            leave(node, top);
            continue;
        }
        const XMLNode* child = node->GetChild(frame.next++);
        if (child == nullptr) {
            continue;
        }
        const u32 depth = top + 1;
        const int action = enter(child, depth);
        if (action == kXMLWalkStop) {
            return false;
        }
        if (action == kXMLWalkDescend && stack.Add(XMLWalkFrame{child, 0}) < 0) {
            Log::Error(0, "XML: out of memory while walking a tree");
            return false;
        }
    }
    return true;
}
