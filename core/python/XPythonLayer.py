
import kqx


class __kqx__(object):
    """
    This is the namespace used for pure python class methods.
    """

    def lookUp(owner, name):
        # A member named by a type name from a definition or a plug-in: a
        # plain look-up, never code built from the name.
        if not isinstance(name, str) or not name.isidentifier():
            raise AttributeError(name)
        return getattr(owner, name)

    lookUp = staticmethod(lookUp)

    class Exception(Exception):
        """The kqx Exception class. Its arguments are one tuple: the arguments it was raised with."""

        def __init__(self, *args):
            Exception.__init__(self, args)

    class Database(object):
        """The Database Thin Wrapper Namespace"""

        @staticmethod
        def objectsExact(target, typeName):
            objects = kqx.ObjectArray()
            target.objects(typeName, kqx.IsObjectType, objects)
            return objects

        @staticmethod
        def objectsSupport(target, typeName):
            objects = kqx.ObjectArray()
            target.objects(typeName, kqx.SupportsObjectType, objects)
            return objects

    class Scene(object):
        """The Scene Thin Wrapper Namespace"""

        @staticmethod
        def create(target, typeName):
            o = target.createObject(typeName)
            if not o.isValid():
                raise Exception("Unable to create an object of type %s" % typeName)
            try:
                typed = __kqx__.lookUp(kqx, o.objectType())
            except AttributeError:
                return o
            # Only an object class views the new object; any other name of
            # the module leaves the generic object.
            if isinstance(typed, type) and issubclass(typed, kqx.Object):
                o = typed(o)
            return o

    class Object(object):
        """The Object Thin Wrapper Namespace"""

        @staticmethod
        def __getattr__(target, name):
            attribute = target.attribute(name)
            if attribute.isValid():
                return attribute
            child = target.child(name)
            if child.isValid():
                return child
            raise AttributeError(name)

        @staticmethod
        def __setattr__(target, name, value):
            # A name written as the database writes its attributes
            # (capitalised), or one of them in other letter case, is a
            # misspelt attribute: it must not become a plain Python one.
            if not name.startswith("_") and not target.attribute(name).isValid():
                names = kqx.StringArray()
                target.attributeNames(names)
                known = [str(n) for n in names]
                byCase = dict((n.lower(), n) for n in known)
                if name[:1].isupper() or name.lower() in byCase:
                    import difflib
                    close = difflib.get_close_matches(name, known, 3, 0.6)
                    if name.lower() in byCase and byCase[name.lower()] not in close:
                        close.insert(0, byCase[name.lower()])
                    hint = " (did you mean %s?)" % " or ".join(close) if close else ""
                    raise AttributeError("%s has no attribute '%s'%s; its attributes: %s"
                                         % (target.name(), name, hint, ", ".join(known)))
            __kqx__.Attribute.__setattr__(target, name, value)

    class Attribute(object):
        """The Attribute Thin Wrapper Namespace"""

        @staticmethod
        def __getattr__(target, name):
            attribute = target.attribute(name)
            if attribute.isValid():
                return attribute
            raise AttributeError(name)

        @staticmethod
        def __setattr__(target, name, value):
            attribute = target.attribute(name)
            if not attribute.isValid():
                object.__setattr__(target, name, value)
                return
            if not attribute.isSingleValue():
                raise Exception("""
                Only single value attributes may be set via __setattr__.
                Use the 'set' methods to change the value of any other type of
                attribute. For example if this attribute were a float array
                you might use...
                kqx.scene().attribute('%s').setFloat(123.0,0)
                To set element '0' to '123.0'
                """ % attribute.path())
            typeName = attribute.typeAsString()
            try:
                # "Float" is set by setFloat, whatever the case of the type's first letter.
                __kqx__.lookUp(attribute, "set" + typeName[:1].upper() + typeName[1:])(value)
            except Exception:
                raise Exception("""
                Invalid argument when setting the value of '%s'.
                Expected an argument of type '%s'
                """ % (attribute.path(), typeName.lower())) from None

        @staticmethod
        def __call__(target):
            if not target.isValid():
                raise Exception("This attribute is invalid therefor you cannt set it's value")
            if not target.isSingleValue():
                raise Exception("""
            Only single value attributes can have there values retrieved
            via the __call__ method.
            Use the type specific methods for Arrays or Composite attributes.
            The failed request was for the value of %s. 
            """ % target.path())
            return __kqx__.lookUp(target, target.typeAsString().lower())()

    class Vector(object):

        class Iterator(object):
            """A pure python forward iterator for the vector containers: an index and the container."""

            def __init__(self, vector):
                self.index = -1
                self.vector = vector

            def __iter__(self):
                return self

            def __next__(self):
                self.index += 1
                if self.index == len(self.vector):
                    raise StopIteration
                return self.vector.at(self.index)

            next = __next__

        @staticmethod
        def __iter__(target):
            return __kqx__.Vector.Iterator(target)

        @staticmethod
        def __getitem__(target, index):
            if type(index) is not int:
                raise TypeError()
            size = target.size()
            if index < 0:
                if index < -size:
                    raise IndexError("Index %s out of range" % index)
                return target.at(size + index)
            if index >= size:
                raise IndexError("Index %s out of range" % index)
            return target.at(index)


kqx.Database.objectsExact = __kqx__.Database.objectsExact
kqx.Database.objectsSupport = __kqx__.Database.objectsSupport
kqx.Scene.create = __kqx__.Scene.create


def scene():
    return kqx.Application.instance().activeScene()


kqx.scene = scene
kqx.scene.__doc__ = "Shortcut to kqx.Application.instance().activeScene" + (kqx.Application.activeScene.__doc__ or "")
kqx.app = kqx.Application.instance()
kqx.Attribute.__getattr__ = __kqx__.Attribute.__getattr__
kqx.Attribute.__call__ = __kqx__.Attribute.__call__
kqx.Attribute.__setattr__ = __kqx__.Attribute.__setattr__
kqx.Object.__getattr__ = __kqx__.Object.__getattr__
kqx.Object.__setattr__ = __kqx__.Object.__setattr__
for vectorClass in (kqx.AttributeArray, kqx.AttributePtrs, kqx.ObjectArray, kqx.FloatArray, kqx.StringArray,
                    kqx.BooleanArray, kqx.IntIDArray, kqx.CreateObjectArray, kqx.MatrixArray, kqx.QuaternionArray,
                    kqx.Vector3Array):
    vectorClass.__getitem__ = __kqx__.Vector.__getitem__
    vectorClass.__iter__ = __kqx__.Vector.__iter__
del vectorClass
del scene
