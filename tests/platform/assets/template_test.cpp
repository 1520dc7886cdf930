/*
 * Builds templates as in-memory data, instantiates them through the template library and checks
 * the resulting objects, or the messages that faulty data yields. The components declared first
 * describe their fields, methods and injected services by name, and those names are what the data
 * refers to. The fixture supplies the library's source and binds the service, both of which must
 * be in place before a template is instantiated.
 */
#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/objects/field_codec.h"
#include "platform/runtime_fixture.h"

namespace yk {
namespace {

class Label : public Component {
public:
    // The names given here are the keys used in template data, and also the candidates offered
    // when a key is misspelled.
    static void Describe(Type<Label>& type) { type.Field("text", &Label::text).Field("size", &Label::size); }
    std::string text;
    int size = 18;
};
YK_COMPONENT(Label)

class Clicker : public Component {
public:
    static void Describe(Type<Clicker>& type) {
        type.Field("click", &Clicker::click).Field("_label", &Clicker::_label);
    }
    // Filled from data by strings such as "Panel.OnTap", which name a component and one of its
    // described methods.
    Event<> click;
    Ref<Label> _label;
};
YK_COMPONENT(Clicker)

struct Service {
    int value = 5;
};

class Panel : public Component {
public:
    // Only methods listed here by name can be the target of an event string; OnTapWith takes its
    // argument from the string, as in "Panel.OnTapWith(2)".
    static void Describe(Type<Panel>& type) {
        type.Field("_title", &Panel::_title)
            .Field("_button", &Panel::_button)
            .Inject(&Panel::_service)
            .Method("OnTap", &Panel::OnTap)
            .Method("OnTapWith", &Panel::OnTapWith);
    }
    // Records what injection had delivered by this moment: the service's 5, or -1 if it came too
    // late. The initial 0 would mean Awake did not run.
    void Awake() override { awakeService = _service ? _service->value : -1; }
    void OnTap() { ++taps; }
    void OnTapWith(int n) { taps += n; }
    Ref<Label> _title;
    Ref<GameObject> _button;
    std::shared_ptr<Service> _service;
    int taps = 0;
    int awakeService = 0;
};
YK_COMPONENT(Panel)

/// Templates written as they would be in content files, parsed from a tiny in-memory table.
class TemplateTest : public testing::RuntimeTest {
protected:
    TemplateTest() {
        // The library is a single shared instance and this source captures the fixture, so the
        // destructor has to take it away again. An address that matches no entry gives nullopt,
        // which the library reports as a missing template.
        TemplateLibrary::Instance().SetSource([this](const std::string& address) -> std::optional<Data> {
            for (auto& [name, data] : _files)  // addresses ignore case
                if (std::ranges::equal(name, address,
                                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                    return data;
            return std::nullopt;
        });
        Rt().Services().BindInstance(std::make_shared<Service>());
        // Prefab/Button: a label child whose text is a parameter; click is a parameter too.
        _files["Prefab/Button"] = Data::Map({
            {"params",
             Data::Map({{"label", Data::String("Label/Label.text")}, {"click", Data::String("Clicker.click")}})},
            {"components", Data::Map({{"Clicker", Data::Map({{"_label", Data::String("Label")}})}})},
            {"children",
             Data::Map({{"Label",
                         Data::Map({{"components", Data::Map({{"Label", Data::Map({{"size", Data::Int(24)}})}})}})}})},
        });
        // "Ok" uses the button template and passes it values for its two parameters: label lands
        // in the text of the button's child, click in its Clicker. "_title" and "_button" are
        // paths to the panel's own children.
        _files["Prefab/Panel"] = Data::Map({
            {"components",
             Data::Map({{"Panel", Data::Map({{"_title", Data::String("Title")}, {"_button", Data::String("Ok")}})}})},
            {"children",
             Data::Map({
                 {"Title",
                  Data::Map({{"components", Data::Map({{"Label", Data::Map({{"text", Data::String("題")}})}})}})},
                 {"Ok",
                  Data::Map({{"use", Data::String("Prefab/Button")},
                             {"label", Data::String("決定")},
                             {"click", Data::List({Data::String("Panel.OnTap"), Data::String("Panel.OnTapWith(2)")})},
                             {"at", Data::List({Data::Int(0), Data::Int(-90)})}})},
             })},
        });
    }
    ~TemplateTest() override { TemplateLibrary::Instance().SetSource(nullptr); }
    std::map<std::string, Data> _files;
};

TEST_F(TemplateTest, UseParametersReferencesEventsAndInjection) {
    GameObject* panel = Instantiate("prefab/panel");  // addresses ignore case
    ASSERT_NE(panel, nullptr);
    auto* p = panel->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->awakeService, 5);  // injected before waking
    EXPECT_EQ(p->_title->text, "題");
    GameObject& ok = *p->_button;
    EXPECT_EQ(ok.GetTransform().LocalPosition().y, -90);
    auto* label = ok.GetTransform().Find("Label")->Owner().GetComponent<Label>();
    EXPECT_EQ(label->text, "決定");
    EXPECT_EQ(label->size, 24);  // from the base template
    // The path "Label" was written in the button template, and must find the button's child
    // although the button now sits inside the panel.
    EXPECT_EQ(ok.GetComponent<Clicker>()->_label.Get(), label) << "a used template's paths start at its own root";
    ok.GetComponent<Clicker>()->click.Invoke();
    // One click runs both listed calls: OnTap adds 1 and OnTapWith(2) adds 2.
    EXPECT_EQ(p->taps, 3);
}

TEST_F(TemplateTest, InstancesAreIndependentAndReferencesPointIntoTheCopy) {
    GameObject* a = Instantiate("Prefab/Panel");
    // The source here is a live object, not a template, so its references have to be redirected
    // from a's children to the matching ones in b.
    GameObject* b = Instantiate(*a);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->GetComponent<Panel>()->_title.Get(), b->GetComponent<Panel>()->_title.Get());
    EXPECT_EQ(&b->GetComponent<Panel>()->_title->Owner().Root(), b);
}

TEST_F(TemplateTest, MistakesNameTheNearestValidName) {
    // Returns the first problem found in the node, or an empty string. Faults met while resolving
    // are thrown as ContentError, those met in check mode are collected in the list, and both end
    // up in one place.
    auto check = [&](Data node) {
        _files["Prefab/Bad"] = std::move(node);
        // The same address is used for each node, so whatever the library kept for the previous
        // one must go first.
        TemplateLibrary::Instance().Clear();
        std::vector<std::string> problems;
        try {
            auto resolved = TemplateLibrary::Instance().Get("Prefab/Bad");
            InstantiateOptions options;
            options.mode = LoadContext::Mode::Check;
            options.problems = &problems;
            Instantiate(*resolved, options);
        } catch (const ContentError& error) {
            problems.push_back(error.what());
        }
        return problems.empty() ? std::string() : problems.front();
    };
    EXPECT_NE(check(Data::Map({{"components", Data::Map({{"Lable", Data()}})}})).find("did you mean \"Label\""),
              std::string::npos);
    EXPECT_NE(check(Data::Map({{"components", Data::Map({{"Label", Data::Map({{"txt", Data::String("x")}})}})}}))
                  .find("did you mean \"text\""),
              std::string::npos);
    EXPECT_NE(check(Data::Map({{"use", Data::String("Prefab/Buton")}})).find("no template"), std::string::npos);
    // The valid names here are the parameters of the template being used, not the fields of a
    // component.
    EXPECT_NE(check(Data::Map({{"use", Data::String("Prefab/Button")}, {"lable", Data::String("x")}}))
                  .find("did you mean \"label\""),
              std::string::npos);
    EXPECT_NE(check(Data::Map({{"components",
                                Data::Map({{"Clicker", Data::Map({{"click", Data::String("Panel.OnTapp")}})}})}}))
                  .find("no method"),
              std::string::npos);
    EXPECT_NE(
        check(Data::Map({{"components", Data::Map({{"Panel", Data::Map({{"_title", Data::String("Nowhere")}})}})}}))
            .find("no object at \"Nowhere\""),
        std::string::npos);
    // Check mode must leave no objects behind, even after the faulty nodes above.
    EXPECT_EQ(Rt().LiveObjectCount(), 0u);
}

}  // namespace
}  // namespace yk
