#!/usr/bin/env python3
"""Holds the manifest inside the built program to what each Windows reads in it.

Reads the manifest from the program's resources (RT_MANIFEST, with pefile), as the system's loader
finds it, and checks that
- it is well-formed XML, an asm.v1 assembly;
- it declares system-wide awareness of the screen's resolution in the one form that Windows Vista
  and later honour: an application element of the asm.v3 namespace holding windowsSettings, and in
  it dpiAware of the namespace http://schemas.microsoft.com/SMI/2005/WindowsSettings, "true".
  Windows passes over an element of any other namespace without a word (the same name with https,
  say), and the program would then be stretched by the system, blurred;
- nothing stands directly in the asm.v1 namespace that Windows XP does not know: XP refuses a
  manifest with an unknown element there, and the program does not start;
- no element declares two namespaces, which XP's parser also refuses.
Every finding is printed; the exit code is 1 when there is any.

Usage: check_manifest.py PROGRAM
"""
import sys
import xml.dom.minidom
import xml.etree.ElementTree as ET
import xml.parsers.expat

import pefile  # Debian's python3-pefile: the resources, as Windows' loader reads them

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
WINDOWS_SETTINGS = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
# The elements of the asm.v1 namespace that Windows XP's side-by-side loader knows.
XP_ASM_V1 = {
    "assembly", "assemblyIdentity", "description", "dependency", "dependentAssembly", "file", "noInherit",
    "noInheritable", "comClass", "comInterfaceExternalProxyStub", "comInterfaceProxyStub", "typelib",
    "windowClass", "progid", "clrClass", "clrSurrogate", "bindingRedirect",
}


def manifest_of(program):
    """The bytes of the program's manifest resource: RT_MANIFEST, the first name and language."""
    pe = pefile.PE(program, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                return pe.get_data(entry.OffsetToData, entry.Size)
    return None


def findings(text):
    try:
        root = ET.fromstring(text)
        dom = xml.dom.minidom.parseString(text)
    except (ET.ParseError, xml.parsers.expat.ExpatError) as e:
        return [f"the manifest is not well-formed XML: {e}"]
    problems = []
    if root.tag != f"{{{ASM_V1}}}assembly":
        problems.append(f"the manifest's root is {root.tag}, not an assembly of {ASM_V1}")
    aware = root.findall(f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings/{{{WINDOWS_SETTINGS}}}dpiAware")
    if len(aware) != 1:
        seen = [e.tag for e in root.iter() if e.tag.endswith("}dpiAware")]
        problems.append(f"one dpiAware of {WINDOWS_SETTINGS} in asm.v3 application/windowsSettings is wanted; "
                        f"found {len(aware)} (dpiAware elements seen: {seen or 'none'})")
    elif (aware[0].text or "").strip() != "true":
        problems.append(f"dpiAware says {aware[0].text!r}, not 'true'")
    for element in root.iter():
        namespace, _, name = element.tag[1:].partition("}")
        if namespace == ASM_V1 and name not in XP_ASM_V1:
            problems.append(f"<{name}> stands in the asm.v1 namespace, which Windows XP does not know there")
    for element in dom.getElementsByTagName("*"):
        declared = [a for a in element.attributes.keys() if a == "xmlns" or a.startswith("xmlns:")]
        if len(declared) > 1:
            problems.append(f"<{element.tagName}> declares {len(declared)} namespaces ({', '.join(declared)})")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    text = manifest_of(sys.argv[1])
    problems = ["the program has no manifest resource (RT_MANIFEST)"] if text is None else findings(text)
    for problem in problems:
        print(f"{sys.argv[1]}: {problem}")
    if not problems:
        print(f"{sys.argv[1]}: the manifest declares system-wide resolution awareness, as every Windows reads it")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
