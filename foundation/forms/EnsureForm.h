#pragma once
// The one way the program keeps its single-instance forms: a form is made on first use, placed
// by the form-placement store, and freed when the program ends (FreeForms, which also runs as
// the application object goes).
//
//   auto* form = EnsureForm<TfPostEditRec>();                     // one per class
//   auto* list = EnsureForm<TfDirectoryEdit>("fPostEdit", [] { return new TfDirectoryEdit(def); });
#include <QString>
#include <QWidget>

#include <typeinfo>

// The form kept under a key, or nullptr.
QWidget* FindForm(const QString& key);
// Keeps a made form under a key and places it.
void RegisterForm(const QString& key, QWidget* form);
// Frees every kept form, the last made first. Forms asked for afterwards are made anew.
void FreeForms();

template <class T, class Make> T* EnsureForm(const QString& key, Make&& make)
{
    if (QWidget* found = FindForm(key))
        return static_cast<T*>(found);
    T* form = make();
    RegisterForm(key, form);
    return form;
}

template <class T> T* EnsureForm()
{
    return EnsureForm<T>(QString::fromLatin1(typeid(T).name()), [] { return new T; });
}

template <class T> T* FindForm() { return static_cast<T*>(FindForm(QString::fromLatin1(typeid(T).name()))); }
