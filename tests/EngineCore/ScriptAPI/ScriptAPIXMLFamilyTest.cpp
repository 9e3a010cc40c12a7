/*
 * Drives the XML slots the way a script would and checks documents, transfers, tree edits and the
 * lifetime of handles. Small helpers wrap the slot calls and turn results into text, so most
 * expectations compare names or serialized markup. Transfers run against a fake cache that plugs
 * into the kernel's callbacks, where the test decides when a download is finished. The last test
 * takes handles into a tree, destroys the nodes in different ways and expects each of those
 * handles to stop resolving.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// ---- helpers

Value First(const Host::CallResult& result) {
    // Reads the first result without looking at the count, so use it only with slots that return
    // at least one value.
    return result.results[0];
}

std::string FirstText(const Host::CallResult& result) {
    // The marker keeps nil or a number apart from an empty string, so a comparison with "" passes
    // only when the slot really returned text.
    return First(result).type == Value::kTypeString ? First(result).ToString() : "<not text>";
}

bool Resolves(Host& host, const Value& handle) {
    // A handle counts as live only if it has an entry and that entry still points to an object;
    // either one missing means dead.
    const HandleEntry* entry = host.GetManager()->ResolveHandle(handle);
    return entry != nullptr && entry->object != nullptr;
}

Value NewDocument(Host& host, const std::string& text) {
    const Value document = First(host.Call(Slot::xml_create, {}));
    // Empty text skips the parse, because xml_createFromString returns false for "" and the
    // expectation below would fail. The caller then gets the document as xml_create made it, with
    // its empty root.
    if (!text.empty()) {
        EXPECT_TRUE(First(host.Call(Slot::xml_createFromString, {document, host.S(text)})).GetBoolean()) << text;
    }
    return document;
}

Value Root(Host& host, const Value& document) {
    return First(host.Call(Slot::xml_getRootElement, {document}));
}

Value ChildAt(Host& host, const Value& element, float index) {
    return First(host.Call(Slot::xml_getElementChildAt, {element, Host::N(index)}));
}

std::string Name(Host& host, const Value& element) {
    return FirstText(host.Call(Slot::xml_getElementName, {element}));
}

std::string ToText(Host& host, const Value& handle) {
    return FirstText(host.Call(Slot::xml_toString, {handle}));
}

// Names of the element's children, in order, joined by spaces.
std::string ChildNames(Host& host, const Value& element) {
    std::string names;
    // The count covers nodes of every kind, comments included, and is read once, so the tree must
    // not change during the loop.
    const float count = First(host.Call(Slot::xml_getElementChildCount, {element})).GetNumber();
    for (float i = 0; i < count; ++i) {
        names += (names.empty() ? "" : " ") + Name(host, ChildAt(host, element, i));
    }
    return names;
}

// A download cache on the kernel's callbacks: files by cache name, each
// with a download status the test sets; finished downloads are written
// under the root folder, where the engine reads them.
class FakeCache {
public:
    // The kernel keeps this object's address as the user pointer of all six callbacks, so the
    // object must stay where it is while registered. The test declares it after the host, so it is
    // destroyed first.
    FakeCache() {
        Kernel* kernel = Kernel::GetInstance();
        kernel->SetCacheAddFileCallback(&AddFile, this);
        kernel->SetCacheFileStatusCallback(&Status, this);
        kernel->SetCacheCopyStatusCallback(&CopyStatus, this);
        kernel->SetCacheCreateFromBufferCallback(&Create, this);
        kernel->SetCacheRemoveCallback(&Remove, this);
        kernel->SetCacheCopyCallback(&Copy, this);
    }
    ~FakeCache() {
        Kernel* kernel = Kernel::GetInstance();
        // Without this the kernel would go on calling into a destroyed cache, in this test's
        // remaining teardown or in a later test.
        kernel->SetCacheAddFileCallback(nullptr, nullptr);
        kernel->SetCacheFileStatusCallback(nullptr, nullptr);
        kernel->SetCacheCopyStatusCallback(nullptr, nullptr);
        kernel->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        kernel->SetCacheRemoveCallback(nullptr, nullptr);
        kernel->SetCacheCopyCallback(nullptr, nullptr);
    }

    // The download of name completes with body.
    void Finish(const std::string& name, const std::string& body) {
        const std::filesystem::path path =
            std::filesystem::path(Kernel::GetInstance()->GetRootFolder().GetText()) / name;
        // Cache names carry a folder part before the file name, and an output stream does not
        // create folders itself.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the body is on
        // disk before the status below announces it.
        std::ofstream(path, std::ios::binary) << body;
        files[name].status = 1.0f;
    }

    // One cached file as the callbacks see it. A status of 1 means complete and a value from 0 up
    // to 1 means still running; names without an entry are answered with -2 instead.
    struct Entry {
        std::string contents;
        std::string url;
        std::string post;
        std::string copiedTo;
        float status = 0.0f;
        float copyStatus = 0.0f;
    };
    std::map<std::string, Entry> files;
    std::vector<std::string> removed;
    bool refuseCreate = false;

private:
    // The callbacks are static because the kernel takes a plain function and a user pointer; this
    // turns that pointer back into the cache.
    static FakeCache* Of(void* user) { return static_cast<FakeCache*>(user); }
    static std::string Str(const String& s) { return s.GetText(); }
    static void AddFile(const String& name, const String& url, const String& post, bool, void* user) {
        Entry& entry = Of(user)->files[Str(name)];
        entry.url = Str(url);
        entry.post = Str(post);
        // Any value below 1 would do for a running download. It also replaces the 1 left by an
        // earlier finished transfer under the same name, so a new receive starts as unfinished.
        entry.status = 0.25f;
    }
    static float Status(const String& name, void* user) {
        // Uses find rather than operator[], since asking for the status of an unknown name would
        // otherwise add an entry and upset the tests that count files.
        auto it = Of(user)->files.find(Str(name));
        return it != Of(user)->files.end() ? it->second.status : -2.0f;
    }
    static float CopyStatus(const String& name, void* user) {
        auto it = Of(user)->files.find(Str(name));
        return it != Of(user)->files.end() ? it->second.copyStatus : -2.0f;
    }
    static bool Create(const String& name, Buffer* buffer, void* user) {
        if (Of(user)->refuseCreate) {
            return false;
        }
        Entry& entry = Of(user)->files[Str(name)];
        // The length is passed explicitly, so the bytes need no terminator, and the entry keeps
        // its own copy that does not depend on the buffer's lifetime.
        entry.contents.assign(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
        entry.status = 1.0f;
        return true;
    }
    static bool Remove(const String& name, void* user) {
        Of(user)->removed.push_back(Str(name));
        // The result is true only if an entry existed. Just the map entry goes; a file written by
        // Finish stays on disk.
        return Of(user)->files.erase(Str(name)) > 0;
    }
    static bool Copy(const String& name, const String& destination, void* user) {
        auto it = Of(user)->files.find(Str(name));
        if (it == Of(user)->files.end()) {
            return false;
        }
        // Nothing is transferred: the destination is noted for the test to look up, and 0.5 is the
        // value later expected back as the send status.
        it->second.copiedTo = Str(destination);
        it->second.copyStatus = 0.5f;
        return true;
    }
};

}  // namespace

// ---- documents

TEST(ScriptAPIXMLDocuments, CreateParseAndCopy) {
    Host host;
    Host::Scope scope(host);
    const Value document = NewDocument(host, "");
    const Value root = Root(host, document);
    EXPECT_EQ(Name(host, root), "xml");
    EXPECT_EQ(First(host.Call(Slot::xml_getElementChildCount, {root})).GetNumber(), 0.0f);
    EXPECT_EQ(ToText(host, document), "<xml/>");

    // "" and no text keep the nodes; text that does not parse leaves the
    // empty root only.
    ASSERT_TRUE(
        First(host.Call(Slot::xml_createFromString, {document, host.S("<a><b x=\"1\">t</b></a>")})).GetBoolean());
    for (const Value& nothing : {host.S(""), Host::Nil(), Host::B(true)}) {
        EXPECT_FALSE(First(host.Call(Slot::xml_createFromString, {document, nothing})).GetBoolean());
        EXPECT_EQ(Name(host, Root(host, document)), "a");
    }
    // Both tags are left open here. Unlike the empty inputs above, this text reaches the parser,
    // and the old tree is lost although the call fails.
    EXPECT_FALSE(First(host.Call(Slot::xml_createFromString, {document, host.S("<a><b>")})).GetBoolean());
    const Value emptied = Root(host, document);
    EXPECT_EQ(Name(host, emptied), "xml");
    // A sibling here would mean that nodes of the failed parse were left beside the new root.
    EXPECT_EQ(First(host.Call(Slot::xml_getElementNextSibling, {emptied})).type, Value::kTypeNil);

    // toString of an element gives its subtree only.
    host.Call(Slot::xml_createFromString, {document, host.S("<a><b x=\"1\">t</b><c/></a>")});
    const Value b = ChildAt(host, Root(host, document), 0);
    // The writer puts a space after the last attribute, even before ">", but none in a tag without
    // attributes such as <c/>. Text comparisons in these tests depend on that layout.
    EXPECT_EQ(ToText(host, b), "<b x=\"1\" >t</b>");
    EXPECT_NE(ToText(host, document).find("<c/>"), std::string::npos);

    // Copies are deep; a copy onto itself leaves no node at all.
    const Value other = NewDocument(host, "");
    host.Call(Slot::xml_copy, {other, document});
    EXPECT_EQ(ToText(host, other), ToText(host, document));
    // Renaming the copy's root while the original still reads "a" shows that the two documents
    // share no nodes.
    host.Call(Slot::xml_setElementName, {Root(host, other), host.S("z")});
    EXPECT_EQ(Name(host, Root(host, document)), "a");
    host.Call(Slot::xml_copy, {other, other});
    // This differs from xml_empty and from a failed parse, which both leave an "xml" root: here
    // there is no root, so the serialized text is empty.
    EXPECT_EQ(First(host.Call(Slot::xml_getRootElement, {other})).type, Value::kTypeNil);
    EXPECT_EQ(ToText(host, other), "");

    host.Call(Slot::xml_empty, {document});
    EXPECT_EQ(ToText(host, document), "<xml/>");
}

TEST(ScriptAPIXMLDocuments, ResourcesAreFoundThroughThePackageFolders) {
    ai_probe::Reset();
    Host host;
    // Two resources share the last part of their name and differ in n, so the text shows which one
    // was loaded. With the model at "Models/Probe", the plain name "Level" leads to
    // "Models/Level".
    host.AddXMLResource("Models/Level", "<level n=\"1\"/>");
    host.AddXMLResource("Other/Level", "<level n=\"2\" />");
    host.AddXMLResource("Empty", "");
    Object* ship = host.AddObject(5, 2);
    AIModelInstance* instance = host.Attach(ship, "Models/Probe");
    ASSERT_NE(instance, nullptr);
    host.RunAs(instance, [&] {
        Host::Scope scope(host);
        const Value document = NewDocument(host, "<kept/>");
        struct Case {
            const char* name;
            bool built;
            const char* root;
        };
        // The cases share one document and depend on their order. The first two replace the
        // <kept/> root, so each failing case after them must still find "level", left by the last
        // successful load.
        const Case cases[] = {
            {"Level", true, "level"},        // under the model's package folder
            {"Other/Level", true, "level"},  // a name with "/" as given
            {"Missing", false, "level"},     // nodes kept
            {"Empty", false, "level"},       // an empty file is no template
            {"../Level", false, "level"},    // refused before it becomes a path
        };
        for (const Case& c : cases) {
            EXPECT_EQ(First(host.Call(Slot::xml_createFromResource, {document, host.S(c.name)})).GetBoolean(), c.built)
                << c.name;
            EXPECT_EQ(Name(host, Root(host, document)), c.root) << c.name;
        }
        // "Other/Level" was the last name that loaded, hence n is 2 and not 1.
        EXPECT_EQ(ToText(host, document), "<level n=\"2\" />");

        // Stored into a table, the document is made again from the
        // resource's text, whatever was changed since.
        host.Call(Slot::xml_setElementName, {Root(host, document), host.S("changed")});
        const Value table = First(host.Call(Slot::table_create, {}));
        host.Call(Slot::table_add, {table, document});
        // The item is read back through the table because the stored document is a different one
        // from the variable above, whose root is now called "changed".
        const Value stored = First(host.Call(Slot::table_getAt, {table, Host::N(0)}));
        EXPECT_EQ(ToText(host, stored), "<level n=\"2\" />");
    });
}

TEST(ScriptAPIXMLDocuments, ReceiveThroughTheCache) {
    Host host;
    Host::Scope scope(host);
    const Value document = NewDocument(host, "<old/>");

    {
        // No cache system: refused, and the status is -1.
        EXPECT_FALSE(First(host.Call(Slot::xml_receive, {document, host.S("http://x/a.xml")})).GetBoolean());
        EXPECT_FALSE(First(host.Call(Slot::xml_send, {document, host.S("http://x/a")})).GetBoolean());
        EXPECT_EQ(First(host.Call(Slot::xml_getReceiveStatus, {document})).GetNumber(), -1.0f);
        EXPECT_EQ(First(host.Call(Slot::xml_getSendStatus, {document})).GetNumber(), -1.0f);
    }

    FakeCache cache;
    ASSERT_TRUE(First(host.Call(Slot::xml_receive, {document, host.S("http://x/a.xml"), host.S("k=v")})).GetBoolean());
    ASSERT_EQ(cache.files.size(), 1u);
    // The engine chooses the transfer name, so the test takes it from the only entry. The same
    // name is used again for this document's later downloads.
    const std::string name = cache.files.begin()->first;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind("Calyxor@@Cache@@Temp/", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".xml");
    EXPECT_EQ(cache.files[name].url, "http://x/a.xml");
    EXPECT_EQ(cache.files[name].post, "k=v");
    // The fake reports 0.25 at this point, and the document keeps its old nodes until the download
    // is complete.
    EXPECT_LT(First(host.Call(Slot::xml_getReceiveStatus, {document})).GetNumber(), 1.0f);
    EXPECT_EQ(Name(host, Root(host, document)), "old");

    cache.Finish(name, "<new><item/></new>");
    // The first query reads the file, fills the document and removes the transfer. The second must
    // still say 1, although the cache would now answer -2 for that name.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(First(host.Call(Slot::xml_getReceiveStatus, {document})).GetNumber(), 1.0f);
    }
    EXPECT_EQ(Name(host, Root(host, document)), "new");
    EXPECT_EQ(cache.files.count(name), 0u) << "the transfer file is removed once read";

    // A download that does not parse: -3 and one warning, kept until the
    // next receive, which starts over.
    host.Call(Slot::xml_receive, {document, host.S("http://x/b.xml")});
    cache.Finish(name, "<broken>");
    // Counted beforehand so that two status queries can be shown to add exactly one line to the
    // log.
    const size_t before = host.GetLog().Lines().size();
    EXPECT_EQ(First(host.Call(Slot::xml_getReceiveStatus, {document})).GetNumber(), -3.0f);
    EXPECT_EQ(First(host.Call(Slot::xml_getReceiveStatus, {document})).GetNumber(), -3.0f);
    ASSERT_EQ(host.GetLog().Lines().size(), before + 1);
    EXPECT_EQ(host.GetLog().Lines().back().category, 102u);
    EXPECT_EQ(host.GetLog().Lines().back().text.rfind("Parse XML failed : ", 0), 0u);
    // A failed download leaves no root at all, whereas failed text in xml_createFromString leaves
    // an empty "xml" root.
    EXPECT_EQ(First(host.Call(Slot::xml_getRootElement, {document})).type, Value::kTypeNil);
    host.Call(Slot::xml_receive, {document, host.S("http://x/c.xml")});
    EXPECT_LT(First(host.Call(Slot::xml_getReceiveStatus, {document})).GetNumber(), 1.0f);

    // Each document has its own transfer file.
    const Value other = NewDocument(host, "<o/>");
    host.Call(Slot::xml_receive, {other, host.S("http://x/o.xml")});
    // One entry is the first document's transfer, still running since the last receive, and the
    // other belongs to the new document.
    EXPECT_EQ(cache.files.size(), 2u);

    // Sends write the document's text and ask for a copy to the URI.
    host.Call(Slot::xml_createFromString, {other, host.S("<s a=\"1\"/>")});
    EXPECT_TRUE(First(host.Call(Slot::xml_send, {other, host.S("http://x/up")})).GetBoolean());
    bool sent = false;
    // The name used for the send is not known here, so the entry is found by the destination that
    // Copy recorded.
    for (const auto& file : cache.files) {
        if (file.second.copiedTo == "http://x/up") {
            EXPECT_EQ(file.second.contents, "<s a=\"1\" />");
            sent = true;
        }
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(First(host.Call(Slot::xml_getSendStatus, {other})).GetNumber(), 0.5f);
    // With creation refused a send has nothing to copy. The receive fails as well, so it too
    // depends on the create callback and not only on the one that adds a download.
    cache.refuseCreate = true;
    EXPECT_FALSE(First(host.Call(Slot::xml_send, {other, host.S("http://x/up")})).GetBoolean());
    EXPECT_FALSE(First(host.Call(Slot::xml_receive, {other, host.S("http://x/o.xml")})).GetBoolean());
}

// ---- elements and attributes

TEST(ScriptAPIXMLElements, InsertionPositions) {
    Host host;
    Host::Scope scope(host);
    struct Case {
        float index;
        const char* order;
    };
    // An index past the end appends, so 9 acts like 3, and a negative one inserts at the front, so
    // -1 acts like 0.
    const Case cases[] = {{0, "new A B C"}, {1, "A new B C"}, {2, "A B new C"},
                          {3, "A B C new"}, {9, "A B C new"}, {-1, "new A B C"}};
    for (const Case& c : cases) {
        // Each case gets a fresh document, since inserted nodes would otherwise shift the
        // positions of the next case.
        const Value root = Root(host, NewDocument(host, "<r><A/><B/><C/></r>"));
        const Value added =
            First(host.Call(Slot::xml_insertElementChildAt, {root, Host::N(c.index), host.S("new"), Host::Nil()}));
        EXPECT_EQ(Name(host, added), "new");
        EXPECT_EQ(ChildNames(host, root), c.order) << c.index;

        // The root has four children by now, so index 3 is the last: C for index 0, the new
        // element itself for index 3. The copy must come back attached to a parent.
        const Value copy =
            First(host.Call(Slot::xml_insertElementChildElementAt, {root, Host::N(c.index), ChildAt(host, root, 3)}));
        EXPECT_NE(First(host.Call(Slot::xml_getElementParentElement, {copy})).type, Value::kTypeNil);
    }
    // Into an empty element every position appends.
    const Value leaf = Root(host, NewDocument(host, "<r/>"));
    host.Call(Slot::xml_insertElementChildAt, {leaf, Host::N(0), host.S("x"), Host::Nil()});
    EXPECT_EQ(ChildNames(host, leaf), "x");
}

TEST(ScriptAPIXMLElements, TreeWalksAndEdits) {
    Host host;
    Host::Scope scope(host);
    // Child positions used below: 0 the comment, 1 a, 2 c, 3 the b with i="2", 4 the b with i="3".
    const Value document = NewDocument(host, "<r><!--note--><a i=\"0\"/><c/><b i=\"2\"/><b i=\"3\"/></r>");
    const Value root = Root(host, document);

    // Parents: none above the root element.
    EXPECT_EQ(First(host.Call(Slot::xml_getElementParentElement, {root})).type, Value::kTypeNil);
    const Value a = ChildAt(host, root, 1);
    EXPECT_EQ(Name(host, First(host.Call(Slot::xml_getElementParentElement, {a}))), "r");

    // Every child counts, the comment first.
    EXPECT_EQ(First(host.Call(Slot::xml_getElementChildCount, {root})).GetNumber(), 5.0f);
    EXPECT_EQ(ToText(host, ChildAt(host, root, 0)).rfind("<!--", 0), 0u);
    // Index 5 equals the count, one past the last child, and gives nil.
    EXPECT_EQ(ChildAt(host, root, 5).type, Value::kTypeNil);

    // Name searches.
    EXPECT_EQ(ToText(host, First(host.Call(Slot::xml_getElementFirstChildWithName, {root, Host::Nil()}))),
              ToText(host, ChildAt(host, root, 0)));
    EXPECT_EQ(First(host.Call(Slot::xml_getElementFirstChildWithName, {root, host.S("zz")})).type, Value::kTypeNil);
    // The search starts after a, passes over c and stops at the nearer of the two b elements.
    const Value b = First(host.Call(Slot::xml_getElementNextSiblingWithName, {a, host.S("b")}));
    EXPECT_EQ(ToText(host, b), "<b i=\"2\" />");
    EXPECT_EQ(Name(host, First(host.Call(Slot::xml_getElementNextSibling, {a}))), "c");
    EXPECT_EQ(First(host.Call(Slot::xml_getElementNextSibling, {ChildAt(host, root, 4)})).type, Value::kTypeNil);

    // A node with a value takes no child until the value is empty.
    host.Call(Slot::xml_setElementValue, {a, host.S("x")});
    EXPECT_EQ(First(host.Call(Slot::xml_appendElementChild, {a, host.S("k"), Host::Nil()})).type, Value::kTypeNil);
    EXPECT_EQ(First(host.Call(Slot::xml_insertElementChildAt, {a, Host::N(0), host.S("k"), Host::Nil()})).type,
              Value::kTypeNil);
    // The rule holds for copied elements as well as for new ones.
    EXPECT_EQ(First(host.Call(Slot::xml_appendElementChildElement, {a, b})).type, Value::kTypeNil);
    host.Call(Slot::xml_setElementValue, {a, host.S("")});
    EXPECT_EQ(Name(host, First(host.Call(Slot::xml_appendElementChild, {a, host.S("k"), Host::N(5)}))), "k");
    // The number 5 was given as the value and is read back as text.
    EXPECT_EQ(FirstText(host.Call(Slot::xml_getElementValue, {ChildAt(host, a, 0)})), "5");

    // Attributes: a second one of the same name is added; the first is found.
    host.Call(Slot::xml_appendElementAttribute, {a, host.S("i"), host.S("second")});
    EXPECT_EQ(First(host.Call(Slot::xml_getElementAttributeCount, {a})).GetNumber(), 2.0f);
    const Value found = First(host.Call(Slot::xml_getElementAttributeWithName, {a, host.S("i")}));
    EXPECT_EQ(FirstText(host.Call(Slot::xml_getAttributeValue, {found})), "0");
    // Unlike the child search, where nil matches anything, a nil attribute name finds nothing.
    EXPECT_EQ(First(host.Call(Slot::xml_getElementAttributeWithName, {a, Host::Nil()})).type, Value::kTypeNil);
    // The attributes sit at 0 and 1, so index 2 is out of range and both stay.
    host.Call(Slot::xml_removeElementAttributeAt, {a, Host::N(2)});
    EXPECT_EQ(First(host.Call(Slot::xml_getElementAttributeCount, {a})).GetNumber(), 2.0f);
    host.Call(Slot::xml_removeElementAttribute, {b, found});  // not b's
    EXPECT_EQ(First(host.Call(Slot::xml_getElementAttributeCount, {a})).GetNumber(), 2.0f);
    host.Call(Slot::xml_removeElementAttribute, {a, found});
    // With the first "i" gone, the added one has moved to index 0.
    const Value left = First(host.Call(Slot::xml_getElementAttributeAt, {a, Host::N(0)}));
    EXPECT_EQ(FirstText(host.Call(Slot::xml_getAttributeValue, {left})), "second");

    // Removals: at the count nothing, at 0 the rest move up; a node of
    // another element is not removed.
    host.Call(Slot::xml_removeElementChildAt, {root, Host::N(5)});
    EXPECT_EQ(First(host.Call(Slot::xml_getElementChildCount, {root})).GetNumber(), 5.0f);
    host.Call(Slot::xml_removeElementChildAt, {root, Host::N(0)});
    EXPECT_EQ(ChildNames(host, root), "a c b b");
    // The handle taken while a stood at index 1 still works after a moved to 0, so handles follow
    // the node and not its position.
    EXPECT_EQ(Name(host, First(host.Call(Slot::xml_getElementNextSibling, {a}))), "c");
    // Index 2 is now the b with i="2", and a nil name accepts whatever follows it.
    EXPECT_EQ(
        ToText(host, First(host.Call(Slot::xml_getElementNextSiblingWithName, {ChildAt(host, root, 2), Host::Nil()}))),
        "<b i=\"3\" />");
    // The child passed here belongs to a, not to root, so a must still have its one child
    // afterwards.
    host.Call(Slot::xml_removeElementChild, {root, ChildAt(host, a, 0)});
    EXPECT_EQ(First(host.Call(Slot::xml_getElementChildCount, {a})).GetNumber(), 1.0f);
    host.Call(Slot::xml_removeElementChild, {root, a});
    EXPECT_EQ(ChildNames(host, root), "c b b");

    // A copied value of blanks only becomes empty.
    const Value c = ChildAt(host, root, 0);
    const Value spaced = First(host.Call(Slot::xml_appendElementChild, {c, host.S("s"), host.S("   ")}));
    EXPECT_EQ(FirstText(host.Call(Slot::xml_getElementValue, {spaced})), "   ");
    const Value copied = First(host.Call(Slot::xml_appendElementChildElement, {root, spaced}));
    EXPECT_EQ(Name(host, copied), "s");
    EXPECT_EQ(FirstText(host.Call(Slot::xml_getElementValue, {copied})), "");
    // A copy of an ancestor under its own child is the ancestor as it was.
    const Value nested = First(host.Call(Slot::xml_appendElementChildElement, {c, c}));
    // The copy of c holds only "s": it was taken before being attached, so it does not contain
    // itself.
    EXPECT_EQ(ChildNames(host, nested), "s");
}

// ---- dead handles

TEST(ScriptAPIXMLHandles, HandlesIntoFreedNodesStopResolving) {
    Host host;
    Host::Scope scope(host);
    const char* text = "<r><a k=\"v\"><b><c/></b></a><d/></r>";
    // Handles at three places in one subtree: the element a, the element c two levels below it and
    // the attribute on a. Freeing a has to end all three, not just the handle of the removed node.
    struct Hold {
        Value element;
        Value deep;
        Value attribute;
    };
    auto hold = [&](const Value& document) {
        // Follows r to a at index 0, then b and c as the first child each time.
        const Value a = ChildAt(host, Root(host, document), 0);
        return Hold{a, ChildAt(host, ChildAt(host, a, 0), 0),
                    First(host.Call(Slot::xml_getElementAttributeAt, {a, Host::N(0)}))};
    };
    // Shared by every way of losing nodes. The setter calls have no expectation of their own; they
    // have to return without reaching the freed node.
    auto expectDead = [&](const Hold& h, const char* what) {
        EXPECT_FALSE(Resolves(host, h.element)) << what;
        EXPECT_FALSE(Resolves(host, h.deep)) << what;
        EXPECT_FALSE(Resolves(host, h.attribute)) << what;
        // Getters give their neutral results, setters do nothing.
        EXPECT_EQ(Name(host, h.element), "") << what;
        host.Call(Slot::xml_setElementName, {h.deep, host.S("x")});
        host.Call(Slot::xml_setAttributeValue, {h.attribute, host.S("x")});
        EXPECT_EQ(FirstText(host.Call(Slot::xml_getAttributeValue, {h.attribute})), "") << what;
    };

    const Value source = NewDocument(host, "<s/>");
    // Each label doubles as a failure message and a switch: those starting with "removed" get an
    // extra check in the loop below, so keep that prefix for changes that leave the rest of the
    // tree in place.
    const std::vector<std::pair<const char*, std::function<void(const Value&)>>> refills = {
        {"removed",
         [&](const Value& d) {
             host.Call(Slot::xml_removeElementChildAt, {Root(host, d), Host::N(0)});
         }},
        {"removed by handle",
         [&](const Value& d) {
             host.Call(Slot::xml_removeElementChild, {Root(host, d), ChildAt(host, Root(host, d), 0)});
         }},
        {"refilled",
         [&](const Value& d) {
             host.Call(Slot::xml_createFromString, {d, host.S("<n/>")});
         }},
        {"failed parse",
         [&](const Value& d) {
             host.Call(Slot::xml_createFromString, {d, host.S("<n>")});
         }},
        {"emptied", [&](const Value& d) { host.Call(Slot::xml_empty, {d}); }},
        {"copied into",
         [&](const Value& d) {
             host.Call(Slot::xml_copy, {d, source});
         }},
        {"copied onto itself",
         [&](const Value& d) {
             host.Call(Slot::xml_copy, {d, d});
         }},
    };
    for (const auto& refill : refills) {
        const Value document = NewDocument(host, text);
        const Hold h = hold(document);
        // Taken before the change, so the check below tests an old handle and not one freshly
        // looked up.
        const Value sibling = ChildAt(host, Root(host, document), 1);
        refill.second(document);
        expectDead(h, refill.first);
        // Only these changes take out a single element; the others replace the whole tree, and d
        // goes with it.
        if (std::string(refill.first).rfind("removed", 0) == 0) {
            EXPECT_EQ(Name(host, sibling), "d") << "the rest of the tree stays reachable";
        }
    }

    // A removed attribute.
    const Value document = NewDocument(host, text);
    const Hold h = hold(document);
    host.Call(Slot::xml_removeElementAttributeAt, {h.element, Host::N(0)});
    EXPECT_FALSE(Resolves(host, h.attribute));
    // Removing an attribute ends its own handle and leaves the element that carried it alive.
    EXPECT_TRUE(Resolves(host, h.element));

    // Documents held by a table: removing, overwriting or clearing the item
    // frees the document and everything in it.
    const Value table = First(host.Call(Slot::table_create, {}));
    using Change = std::function<void()>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"item removed",
         [&] {
             host.Call(Slot::table_removeAt, {table, Host::N(0)});
         }},
        {"item overwritten",
         [&] {
             host.Call(Slot::table_setAt, {table, Host::N(0), Host::N(1)});
         }},
        {"table emptied", [&] { host.Call(Slot::table_empty, {table}); }},
    };
    for (const auto& change : changes) {
        // Clears what the previous change left, such as the number 1 written by the overwrite, so
        // the new document is at index 0 again.
        host.Call(Slot::table_empty, {table});
        host.Call(Slot::table_add, {table, NewDocument(host, text)});
        const Value stored = First(host.Call(Slot::table_getAt, {table, Host::N(0)}));
        // Handles are taken inside the stored document, as that is the one the table frees.
        const Hold inside = hold(stored);
        // Without this check, handles that never resolved would pass the dead-handle expectations
        // below for the wrong reason.
        ASSERT_TRUE(Resolves(host, inside.deep));
        change.second();
        EXPECT_FALSE(Resolves(host, stored)) << change.first;
        expectDead(inside, change.first);
    }
}
