// The development switch as the page sees it: set at build time, off in the shipped
// build. The host has its own switch from the same setting; the two must agree.
export const DEV_SWITCH: boolean = import.meta.env.VITE_VEL_DEV_SWITCH === '1';
